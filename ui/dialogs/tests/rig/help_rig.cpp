// The Help windows in the dialog rig.

#include "ui/dialogs/tests/rig/help_rig.h"

#include <cstdio>

#include "app/help/help_windows.h"
#include "app/tasks/update_check.h"
#include "engine/async/blocking_pool.h"
#include "ui/dialogs/help/about_window.h"
#include "ui/dialogs/help/tell_friend_window.h"
#include "ui/dialogs/help/update_window.h"

namespace harvel::ui::dialogs::rig {
namespace {

// Kept at file scope so that what the tell-a-friend window stores here outlasts a single show_help
// call.
app::help::HelpWindows windows;
// Empty while no update window is up. update_state fills it on the first call of an opening, and
// show_help empties it again once the step is no longer open.
std::optional<app::help::UpdateWindow> updates;
bool check_at_start = true;
// Never reset, so the numbers run on across openings: if the first opening made checks 1 and 2,
// the next one begins with "check 3".
int checks = 0;

// Returns at once with a slot that is still empty; the answer arrives later from a pool thread.
// The lambda holds its own shared_ptr, so the slot stays alive even if the window closes and drops
// its copy before the check ends. The update window gets this same function as its host's
// start_check, so checks started from there are counted too.
std::shared_ptr<app::ResultSlot<app::UpdateCheckAnswer>> start_check() {
    // On the error stream: the rig's own lines keep their order.
    std::fprintf(stderr, "check %d\n", ++checks);
    auto slot = app::ResultSlot<app::UpdateCheckAnswer>::make_empty();
    // The real check's answer, off the window thread as the App runs it.
    asio::post(engine::blocking_pool(), [slot] { slot->fill(app::update_check()); });
    return slot;
}

// The kind matters only while no state is held. If "updates" is open and "updates-available" is
// asked for, the existing state comes back unchanged. The reference is good until show_help resets
// the optional.
app::help::UpdateWindow& update_state(std::string_view kind) {
    if (!updates) {
        if (kind == "updates-available") {
            updates = app::help::UpdateWindow{
                .check = app::help::AvailableUpdate{.version = "0.6.0",
                                                    .date = "2027-01-15",
                                                    .notes = "## Faster starts\n"
                                                             "The list opens **twice** as fast, see\n"
                                                             "[the notes](https://example.com/notes) for more.\n"
                                                             "- Torrents resume `quicker`\n"
                                                             "  after a restart\n"
                                                             "- Persian texts are joined",
                                                    .page = "https://example.com/releases/0.6.0"},
                .pending = nullptr};
        } else {
            // Inside the empty test, so a repeated call for a window that is already open does not
            // start another check.
            updates = app::help::UpdateWindow{.check = app::help::Checking{}, .pending = start_check()};
        }
    }
    return *updates;
}

}  // namespace

std::optional<DialogStep<>> show_help(std::string_view kind, DialogOwner& owner) {
    if (kind == "about") return help::about_window(owner);
    if (kind == "tell-a-friend") return help::tell_friend_window(owner, windows, app::WakeFunction(nullptr));
    if (kind == "updates" || kind == "updates-available") {
        const help::UpdateHost host{.window = update_state(kind),
                                    .check_at_start = check_at_start,
                                    .start_check = start_check,
                                    .package_manager = false,
                                    .install_kind = 9,
                                    // The rig's release has no files: nothing starts an update.
                                    .start_update = nullptr};
        // This step can carry a QuitForUpdate result, which the rig's plain DialogStep<> cannot.
        // Any step that is not open therefore becomes a bare Closed, and the result is dropped.
        const DialogStep<help::QuitForUpdate> step = help::update_window(owner, host);
        if (kind_of(step) != StepKind::open) {
            // Without this, reopening would show the finished state again and would ignore a
            // change between the two update kinds.
            updates.reset();
            return Closed{};
        }
        return Open{};
    }
    return std::nullopt;
}

// Both update kinds map to the one id "updates", so the id alone does not tell which of them is
// showing.
std::optional<std::string_view> help_id(std::string_view kind) {
    if (kind == "about") return "about";
    if (kind == "tell-a-friend") return "tell-a-friend";
    if (kind == "updates" || kind == "updates-available") return "updates";
    return std::nullopt;
}

}  // namespace harvel::ui::dialogs::rig
