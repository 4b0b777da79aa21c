#pragma once
// What one start of the remote's servers shares between their guard and
// their API: the extra host names, the remote control and the start's
// generation. A state whose generation is no longer the control's belongs
// to a stopped server.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace harvel::remote {

class RemoteControl;

struct ServerState {
    std::vector<std::string> hosts;
    // Weak, so that a connection left open never keeps the remote alive.
    std::weak_ptr<RemoteControl> control;
    std::uint64_t generation = 0;
};

}  // namespace harvel::remote
