#pragma once
// The update window's state while it is open: the answer it shows, the
// slot of the check still running, the update it runs and what became of
// the last one, and what each state offers (the buttons of the bottom row
// and its left part). A release with a file for this copy offers "Update
// now"; one without, or after a failed update, its web page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/tasks/result_slot.h"
#include "app/stages/window_stage_rules.h"
#include "app/tasks/update_check.h"
#include "app/update/update_job.h"

namespace harvel::app::help {

struct Checking {
    bool operator==(const Checking&) const = default;
};
struct UpToDate {
    bool operator==(const UpToDate&) const = default;
};
struct CheckFailed {
    std::string text;  // shown after "Updates could not be checked: "
    bool operator==(const CheckFailed&) const = default;
};
// A build without the makers' release key checks nothing: its updates come
// with its package, from the package manager (apt), or, for a copy built
// from the source tree, with a newer source.
struct UpdatedByPackageManager {
    bool from_source = false;
    bool operator==(const UpdatedByPackageManager&) const = default;
};
using AvailableUpdate = UpdateOffer;
using UpdateCheck = std::variant<Checking, UpToDate, CheckFailed, AvailableUpdate, UpdatedByPackageManager>;

// A check's answer as the window shows it: an offer of this build's own
// version is "up to date".
UpdateCheck shown_answer(const UpdateCheckAnswer& answer, std::string_view running_version);

// What became of the last update the window started.
struct NoInstall {
    bool operator==(const NoInstall&) const = default;
};
struct InPackageInstaller {
    bool operator==(const InPackageInstaller&) const = default;
};
struct InstallFailed {
    std::string text;  // shown after "The update couldn't be installed: "
    bool operator==(const InstallFailed&) const = default;
};
using InstallStatus = std::variant<NoInstall, InPackageInstaller, InstallFailed>;

struct UpdateWindow {
    InstallStatus install_status = NoInstall{};
    UpdateCheck check = Checking{};
    // The running check's slot; none once its answer was taken, or when the
    // window opened with an answer.
    std::shared_ptr<ResultSlot<UpdateCheckAnswer>> pending;
    std::optional<update::UpdateJob> task{};  // dropping it stops the update
    bool update_at_once = false;            // start it on the next frame
};

// The App's own check at start and then daily: when it is due, and its slot.
struct StartCheck {
    UpdateCheckTimes times;
    bool started_known = false;
    std::shared_ptr<ResultSlot<UpdateCheckAnswer>> slot;
};

// The first step of each frame: the slot's answer, once there, replaces
// the one shown and the slot is let go.
void take_check_answer(UpdateWindow& window, std::string_view running_version);

// The file of the shown release that updates this copy of `kind`; none
// without a release, when it offers none, or after a failed update.
std::optional<std::string> chosen_asset(const UpdateWindow& window, std::uint8_t kind);

// The update's outcome once there: the task is let go; a restart to come
// answers true (the window closes and the program quits), an opened
// package installer or a failure becomes the install status.
bool take_install_outcome(UpdateWindow& window);

enum class TaskPhase : std::uint8_t { none, downloading, installing };
TaskPhase task_phase(const UpdateWindow& window);

// What the bottom row offers: an optional action button and the closing one.
enum class UpdateAction : std::uint8_t { none, retry, download, update_now };
struct UpdateButtons {
    UpdateAction action = UpdateAction::none;
    std::string_view closing;   // "&OK", "&Later" or "&Cancel", English with its letter
    bool closing_default = false;
    bool action_enabled = true;
    bool closing_enabled = true;
    bool operator==(const UpdateButtons&) const = default;
};
// `package_manager`: this copy came from the system's package manager,
// which updates it. `asset`: a file to update with was chosen.
UpdateButtons update_buttons(const UpdateCheck& check, bool package_manager, bool asset, TaskPhase phase);
std::string_view action_caption(UpdateAction action);

// The install kind whose updates come from the system's package manager.
bool updated_by_package_manager(std::uint8_t install_kind);

}  // namespace harvel::app::help
