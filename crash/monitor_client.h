#pragma once
// The application's link to its crash monitor: the connected socket and
// the senders of the records and messages. The senders report nothing: a
// record that cannot be written, a failed write or a missing answer is
// dropped without a log line, so a dead monitor never disturbs the
// application. A Panic, a Freeze and closing wait for the monitor's Pong,
// so the caller knows the record was applied before it goes on.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <string>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "crash/frames.h"
#include "crash/records.h"

namespace harvel::crash {

class MonitorClient {
public:
    // Takes over `socket`, connected to the monitor `child`.
    MonitorClient(int socket, pid_t child) : socket_(socket), child_(child) {}
    MonitorClient(const MonitorClient&) = delete;
    MonitorClient& operator=(const MonitorClient&) = delete;
    ~MonitorClient();

    void send_session(const Session& session);
    void send_panic(const Panic& panic);
    void send_freeze(const Freeze& freeze);
    void send_answers_again();
    void send_closing();
    // Sent only when it differs from the state sent last.
    void send_app_state(const AppState& state);
    // True when the monitor answers DumpDone.
    bool request_dump(const CrashContext& context);
    // True when the monitor answers Pong, having applied every frame before.
    bool ping_monitor();

    pid_t monitor_pid() const { return child_; }

private:
    void send(std::uint32_t kind, std::string_view body);
    bool exchange(FrameKind kind, std::string_view body, FrameKind answer);

    const int socket_;
    const pid_t child_;  // kept for the life of the application, never waited for
    // Held around every write, and around a ping's or dump's write and
    // answer, so that two waiting threads never take each other's answer.
    std::mutex exchange_mutex_;
    std::mutex app_state_mutex_;
    std::optional<AppState> last_app_state_;
};

// A socket connected to the monitor listening at `path`, or why not.
std::expected<int, std::string> connect_monitor_socket(const std::filesystem::path& path);

// The monitor started and where it is to listen.
struct SpawnedMonitor {
    pid_t child = -1;
    std::filesystem::path socket;
};

// Starts `program` (the running program's own file) as the monitor of this
// process with the data folder, without waiting for it; none when it did
// not start (logged under `qrv_crash::client`).
std::optional<SpawnedMonitor> spawn_crash_monitor(const std::filesystem::path& program,
                                                  const std::filesystem::path& data_folder);

// Waits up to 5 s until the spawned monitor listens; none, logged, when it
// exited or did not listen in time (it is then killed and reaped).
std::shared_ptr<MonitorClient> await_crash_monitor(const SpawnedMonitor& spawned);

}  // namespace harvel::crash
