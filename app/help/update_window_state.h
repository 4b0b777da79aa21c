#pragma once
// The update window's state while it is open: the answer it shows and the
// slot of the check still running, and what each answer offers (the
// buttons of the bottom row). Installing a release from the window comes
// with the tool releases; until then a release offers its web page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/tasks/result_slot.h"
#include "app/stages/window_stage_rules.h"
#include "app/tasks/update_check.h"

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
using AvailableUpdate = UpdateOffer;
using UpdateCheck = std::variant<Checking, UpToDate, CheckFailed, AvailableUpdate>;

// A check's answer as the window shows it: an offer of this build's own
// version is "up to date".
UpdateCheck shown_answer(const UpdateCheckAnswer& answer, std::string_view running_version);

struct UpdateWindow {
    UpdateCheck check = Checking{};
    // The running check's slot; none once its answer was taken, or when the
    // window opened with an answer.
    std::shared_ptr<ResultSlot<UpdateCheckAnswer>> pending;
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

// What the bottom row offers: an optional action button and the closing one.
enum class UpdateAction : std::uint8_t { none, retry, download };
struct UpdateButtons {
    UpdateAction action = UpdateAction::none;
    std::string_view closing;   // "OK" or "Later", English
    bool closing_default = false;
    bool operator==(const UpdateButtons&) const = default;
};
// `package_manager`: this copy came from the system's package manager,
// which updates it.
UpdateButtons update_buttons(const UpdateCheck& check, bool package_manager);
std::string_view action_caption(UpdateAction action);

// The install kind whose updates come from the system's package manager.
bool updated_by_package_manager(std::uint8_t install_kind);

}  // namespace harvel::app::help
