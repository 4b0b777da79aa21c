#pragma once
// What the queue runner and the progress stage keep between frames beside
// the rows: each failed download's count and last failure, a finished
// group's report, the turn-off countdown, and the keep-awake wish handed
// to whatever keeps the computer awake.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/launch/request_worker.h"
#include "model/records/queue.h"

namespace harvel::app {

struct FailureCount {
    std::chrono::steady_clock::time_point last;
    std::uint32_t count = 0;
};

// A "Downloads complete" dialog: the group and its members as it ended.
struct GroupCompleteDialog {
    std::uint64_t group = 0;
    std::vector<std::uint64_t> finished;
    std::vector<std::uint64_t> failed;
};

struct TurnOffCountdown {
    std::chrono::steady_clock::time_point deadline;
    bool force_close = false;
    model::TurnOff action = model::TurnOff::ShutDown;
};

// Who asks the computer to stay awake: the first running queue that wants
// it (by name), else any download that runs, else nobody.
struct KeepAwake {
    enum class Reason : std::uint8_t { None, Queue, Downloading };
    Reason reason = Reason::None;
    std::string queue;

    bool operator==(const KeepAwake&) const = default;
};

// The work of a finished queue that leaves the window thread: named jobs
// (only "rasdial" has one, which logs), the opener, and the keep-awake
// worker over the logind inhibitor. Tests put their own in its place.
class OffWindowWork {
public:
    OffWindowWork();
    virtual ~OffWindowWork();
    virtual void spawn_named(std::string name, std::vector<std::string> argv);
    virtual void open_in_shell(std::string path);
    // Called every frame; only a change is handed on.
    virtual void keep_awake(const KeepAwake& wish);
    // The end of the session: the hold let go, its answer awaited at most 1 s.
    virtual void release_hold();

private:
    std::optional<wake::KeepAwakeLine> line_;
    KeepAwake last_wish_;
    std::uint64_t asked_ = 0;
};

}  // namespace harvel::app

namespace harvel::app {

// The "Snooze" menu of the completion dialogs.
enum class SnoozeChoice : std::uint8_t { HalfHour, Hour, EightHours, UntilRestart };

}  // namespace harvel::app
