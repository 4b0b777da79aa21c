#pragma once
// "Check for updates": "Checking for updates..." until the check answers,
// then the answer: up to date, a failure with "Retry", or a newer release
// with its notes and "Update now" when it has a file for this copy, else
// "Download" (its web page; "OK" alone when the system's package manager
// updates this copy). The bottom row holds the switch for the check at
// every start, or the running update's line and bar ("Cancel" stops it),
// or what became of the last one. 440 wide; 250 high for a release, else
// 96.

#include <cstdint>
#include <functional>
#include <memory>

#include "app/help/update_window_state.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs::help {

inline constexpr float update_width = 440;
float update_height(const app::help::UpdateCheck& check);

struct UpdateFrame {
    bool closed = false;
    bool retry = false;       // start a new check
    bool download = false;    // open the release's page (and close)
    bool update_now = false;  // start the update
    bool stop_update = false; // "Cancel" while it runs: back to the offer
};

// The window closed because the update restarts the program: quit.
struct QuitForUpdate {};

// What the window works on: its state, the `update_check` setting its
// check box edits, how a new check starts, and whether the system's
// package manager updates this copy.
struct UpdateHost {
    app::help::UpdateWindow& window;
    bool& check_at_start;
    std::function<std::shared_ptr<app::ResultSlot<app::UpdateCheckAnswer>>()> start_check;
    bool package_manager = false;
    std::uint8_t install_kind = 9;
    // Starts the update with the chosen file of the shown release.
    std::function<app::update::UpdateJob(const app::help::AvailableUpdate&, std::string asset)> start_update;
};

// What the body reads besides the check: the update's state.
struct UpdateBodyState {
    bool package_manager = false;
    bool asset = false;  // a file to update with was chosen
    app::help::TaskPhase phase = app::help::TaskPhase::none;
    std::optional<float> fraction;  // the download's, none while its size is unknown
    const app::help::InstallStatus* status = nullptr;
};

// One frame of the open window: the slot's answer and the update's
// outcome taken, the window drawn, Retry's new check started, Download's
// page opened, the update started or stopped. Closed when the window
// closes; QuitForUpdate when the update restarts the program.
DialogStep<QuitForUpdate> update_window(DialogOwner& owner, const UpdateHost& host);
UpdateFrame update_body(memory::WidgetUi& ui, const app::help::UpdateCheck& check, const UpdateBodyState& state,
                        bool& check_at_start, memory::Point origin);

}  // namespace harvel::ui::dialogs::help
