#pragma once
// "Check for updates": "Checking for updates..." until the check answers,
// then the answer: up to date, a failure with "Retry", or a newer release
// with its notes and "Download" (its web page; "OK" alone when the
// system's package manager updates this copy). The bottom row holds the
// switch for the check at every start. 440 wide; 250 high for a release,
// else 96.

#include <functional>
#include <memory>

#include "app/help/update_window_state.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs::help {

inline constexpr float update_width = 440;
float update_height(const app::help::UpdateCheck& check);

struct UpdateFrame {
    bool closed = false;
    bool retry = false;     // start a new check
    bool download = false;  // open the release's page (and close)
};

// What the window works on: its state, the `update_check` setting its
// check box edits, how a new check starts, and whether the system's
// package manager updates this copy.
struct UpdateHost {
    app::help::UpdateWindow& window;
    bool& check_at_start;
    std::function<std::shared_ptr<app::ResultSlot<app::UpdateCheckAnswer>>()> start_check;
    bool package_manager = false;
};

// One frame of the open window: the slot's answer taken, the window drawn,
// Retry's new check started, Download's page opened. Closed when the
// window closes.
DialogStep<> update_window(DialogOwner& owner, const UpdateHost& host);
UpdateFrame update_body(memory::WidgetUi& ui, const app::help::UpdateCheck& check, bool package_manager,
                        bool& check_at_start, memory::Point origin);

}  // namespace harvel::ui::dialogs::help
