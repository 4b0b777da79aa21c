#pragma once
// What the queue runner and the progress stage keep between frames beside
// the rows: each failed download's count and last failure, a finished
// group's report and the "Download complete" dialogs' records, the turn-off
// countdown, and the keep-awake wish handed to whatever keeps the computer
// awake.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/launch/answer_slot.h"
#include "model/records/queue.h"

namespace harvel::app {

namespace wake {
struct WakeController;
}

struct FailureCount {
    std::chrono::steady_clock::time_point last;
    std::uint32_t count = 0;
};

// The "Snooze" menu of the completion dialogs.
enum class SnoozeChoice : std::uint8_t { HalfHour, Hour, EightHours, UntilRestart };

// What the "Don't show this dialog again" box and the Snooze menu of an
// open completion dialog hold, and whether its window was once active
// (it stays above the others until then).
struct CompletionChoices {
    bool dont_show = false;
    std::optional<SnoozeChoice> snooze;
    bool focused_once = false;
};

// "Open" of a "Download complete" dialog: whether the file opened, keyed
// by the path it was asked for.
using OpenSlot = launch::SharedAnswerSlot<std::filesystem::path, bool>;

// A "Download complete" dialog: the download as it finished. `dest`
// follows the file when it gets another name or place while shown.
struct CompleteDialog {
    std::uint64_t id = 0;
    std::string url;
    std::filesystem::path dest;
    std::uint64_t size = 0;
    bool moved_away = false;
    CompletionChoices choices;
    OpenSlot open_job;  // none while no "Open" runs
    // When the last drag out of its handle ended: Enter and Escape wait.
    std::optional<std::chrono::steady_clock::time_point> drag_ended;
    // Its handle began to be dragged this frame: the window starts the drag.
    bool drag_out_asked = false;
};

struct FailedRow {
    std::string name;
    std::string error;  // empty when the download kept none
};

// A "Downloads complete" dialog: the group and its members as it ended.
struct GroupCompleteDialog {
    std::uint64_t group = 0;
    std::vector<std::uint64_t> finished;
    std::vector<std::uint64_t> failed;
    std::vector<FailedRow> failed_rows;
    std::filesystem::path folder;      // of the first download; empty without one
    std::filesystem::path first_path;  // the first finished download, else the first failed one
    std::uint64_t total = 0;           // bytes of the finished downloads
    CompletionChoices choices;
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
// controller over the logind inhibitor. Tests put their own in its place.
class OffWindowWork {
public:
    OffWindowWork();
    virtual ~OffWindowWork();
    virtual void spawn_named(std::string name, std::vector<std::string> argv);
    virtual void open_in_shell(std::string path);
    // Every frame and right after a queue starts, the wake alarm first.
    virtual void schedule_wake(std::span<const model::Queue> queues);
    virtual void keep_awake(const KeepAwake& wish);
    // The last failure to set the wake alarm; none once one was set.
    virtual std::optional<std::string> wake_error() const;
    // The end of the session: the hold let go, its answer awaited at most 1 s.
    virtual void release_hold();

private:
    std::unique_ptr<wake::WakeController> controller_;
};

}  // namespace harvel::app
