#pragma once
// A windowed start of `harvel`: its request from the arguments is handed
// to the instance of its data folder, or this process becomes that
// instance. The result is the exit code; none when this process holds the
// instance lock and goes on.

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "ipc/instance_lock.h"
#include "ipc/request.h"

namespace harvel::app {

// The start-up request of `arguments` (program path left out), with a
// relative .torrent file made absolute: the instance runs in another
// folder. Empty when no argument was recognised.
std::optional<ipc::IpcRequest> start_up_request(std::span<const std::string> arguments);

struct StartRole {
    std::optional<int> exit_code;           // set: this process ends with it
    std::optional<ipc::InstanceLock> lock;  // set: this process is the instance
};

// A start after an update ("/updated", ASCII case ignored, nothing
// appended) waits for the old instance to let go of the lock: 20 s at most.
inline constexpr std::chrono::seconds updated_lock_limit{20};
bool after_update(std::span<const std::string> arguments);
std::optional<ipc::InstanceLock> wait_for_instance_lock(std::chrono::milliseconds limit);

StartRole take_start_role(std::span<const std::string> arguments);

}  // namespace harvel::app
