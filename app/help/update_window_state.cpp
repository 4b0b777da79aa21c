// The update window's answers and buttons.

#include "app/help/update_window_state.h"

#include "app/crash/install_kind.h"
#include "app/update/update_assets.h"

namespace harvel::app::help {

// Holds the update window's transitions and derives its buttons from them. A check's answer and an
// update's outcome are each taken from their source once, after which the source is dropped and
// the result stays in the window. The phase, the chosen file and the buttons are worked out from
// that state on request, not stored.
UpdateCheck shown_answer(const UpdateCheckAnswer& answer, std::string_view running_version) {
    if (!answer) return CheckFailed{answer.error()};
    if (answer->version == running_version) return UpToDate{};
    return *answer;
}

void take_check_answer(UpdateWindow& window, std::string_view running_version) {
    if (!window.pending) return;
    if (auto answer = window.pending->take()) {
        window.check = shown_answer(*answer, running_version);
        window.pending.reset();
    }
}

std::optional<std::string> chosen_asset(const UpdateWindow& window, std::uint8_t kind) {
    const auto* release = std::get_if<AvailableUpdate>(&window.check);
    // After a failed install no file is chosen, which turns the button from "Update now" to
    // "Download".
    if (!release || std::holds_alternative<InstallFailed>(window.install_status)) return std::nullopt;
    return update::pick_update_asset(kind, release->version, release->assets);
}

bool take_install_outcome(UpdateWindow& window) {
    if (!window.task) return false;
    auto outcome = window.task->take_outcome();
    if (!outcome) return false;
    // The outcome is already held locally, so the task can go; from here task_phase reports
    // `none`.
    window.task.reset();
    if (const auto* failed = std::get_if<update::UpdateFailed>(&*outcome)) {
        window.install_status = InstallFailed{failed->text};
        return false;
    }
    if (std::get<update::UpdateDone>(*outcome).in_package_installer) {
        window.install_status = InPackageInstaller{};
        return false;
    }
    // Only a finished update that did not go to a package installer gets here, and the install
    // status is left as it was.
    return true;
}

TaskPhase task_phase(const UpdateWindow& window) {
    if (!window.task) return TaskPhase::none;
    return window.task->installing() ? TaskPhase::installing : TaskPhase::downloading;
}

UpdateButtons update_buttons(const UpdateCheck& check, bool package_manager, bool asset, TaskPhase phase) {
    const bool running = phase != TaskPhase::none;
    UpdateButtons buttons;
    // The order matters: a failed check offers a retry even for a package manager's copy.
    if (std::holds_alternative<CheckFailed>(check)) buttons.action = UpdateAction::retry;
    else if (!std::holds_alternative<AvailableUpdate>(check) || package_manager) buttons.action = UpdateAction::none;
    else buttons.action = asset ? UpdateAction::update_now : UpdateAction::download;
    const bool can_act = std::holds_alternative<AvailableUpdate>(check) && !package_manager;
    // A release being downloaded shows "&Cancel"; with no task it shows "&Later", or "&OK" under a
    // package manager.
    buttons.closing = running ? "&Cancel" : (can_act ? "&Later" : "&OK");
    buttons.closing_default = std::holds_alternative<Checking>(check) || std::holds_alternative<UpToDate>(check) ||
                              std::holds_alternative<UpdatedByPackageManager>(check);
    buttons.action_enabled = !(buttons.action == UpdateAction::update_now && running);
    // Closing stays possible during the download but not once installing has begun.
    buttons.closing_enabled = phase != TaskPhase::installing;
    return buttons;
}

std::string_view action_caption(UpdateAction action) {
    switch (action) {
        case UpdateAction::retry: return "&Retry";
        case UpdateAction::download: return "&Download";
        case UpdateAction::update_now: return "&Update now";
        case UpdateAction::none: break;
    }
    return {};
}

bool updated_by_package_manager(std::uint8_t install_kind) {
    return install_label(install_kind) == "Another package manager";
}

}  // namespace harvel::app::help
