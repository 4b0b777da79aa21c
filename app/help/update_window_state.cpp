// The update window's answers and buttons.

#include "app/help/update_window_state.h"

#include "app/crash/install_kind.h"

namespace harvel::app::help {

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

UpdateButtons update_buttons(const UpdateCheck& check, bool package_manager) {
    if (std::holds_alternative<CheckFailed>(check)) return {UpdateAction::retry, "OK", false};
    if (!std::holds_alternative<AvailableUpdate>(check)) return {UpdateAction::none, "OK", true};
    if (package_manager) return {UpdateAction::none, "OK", false};
    return {UpdateAction::download, "Later", false};
}

std::string_view action_caption(UpdateAction action) {
    switch (action) {
        case UpdateAction::retry: return "Retry";
        case UpdateAction::download: return "Download";
        case UpdateAction::none: break;
    }
    return {};
}

bool updated_by_package_manager(std::uint8_t install_kind) {
    return install_label(install_kind) == "Another package manager";
}

}  // namespace harvel::app::help
