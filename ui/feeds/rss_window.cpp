// "RSS feeds" over the dialog frame and the feeds shell; see rss_window.h.

#include "ui/feeds/rss_window.h"

#include <utility>

#include "app/made/process_values.h"
#include "ui/dialogs/feeds_shell/feeds_shell.h"
#include "ui/dialogs/frame/frame_steps.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::feeds {
namespace {

// Draws one frame of the feeds window. A pending request to raise it is served first; then the
// dialog frame runs the body callback, which hands the feeds shell one callback for each tab. Both
// panels work on the same PanelMemory, kept in the widget store under one id, and the shell's
// state carries the tab and the panel's outcome back out. Closing drops that memory.
constexpr std::string_view rss_id = "rss";

memory::UiId panel_memory_id() { return memory::root_id("rss-panels"); }

}  // namespace

RssFrame rss_window(dialogs::DialogOwner& owner, RssDialog& dialog, model::rss::Store& store,
                    const std::set<std::uint64_t>& fetching) {
    // Reading and clearing the flag in one step makes each request raise the window once; if the
    // host has no window for the id, the request is simply used up.
    if (std::exchange(dialog.to_front, false)) {
        if (const auto window = owner.host.window_of(rss_id))
            dialogs::bring_dialog_forward(owner.ui.store(), owner.host.native(*window), rss_id, app::offscreen());
    }
    const dialogs::DialogRequest request{.id = rss_id,
                                         .title = "RSS feeds",
                                         .base_size = dialogs::feeds_size,
                                         .give = dialogs::feeds_give,
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = true,
                                         .fill = theme::active_palette().window,
                                         .guide = app::help::feeds_topic};
    RssFrame frame;
    const dialogs::StepKind kind =
        dialogs::show_dialog_frame(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
            PanelMemory& kept = ui.store().get_or_create<PanelMemory>(panel_memory_id());
            dialogs::FeedsWindowState<RssOutcome> shell{.page = dialog.tab, .action = std::nullopt};
            const dialogs::DialogStep<> step = dialogs::feeds_body(
                ui, dialogs::feeds_size.width, shell,
                [&](memory::WidgetUi& page_ui, memory::Point page_origin) {
                    return feeds_panel(dialog, page_ui, page_origin, store, fetching, kept);
                },
                [&](memory::WidgetUi& page_ui, memory::Point page_origin) {
                    return rules_panel(dialog, page_ui, page_origin, store, kept);
                },
                origin);
            // The shell works on its own copy of the tab, so without this write a switch of tabs
            // would be lost by the next frame.
            dialog.tab = static_cast<std::uint8_t>(shell.page);
            frame.outcome = std::move(shell.action);
            return dialogs::kind_of(step);
        });
    if (kind == dialogs::StepKind::closed) {
        // The next opening starts with fresh tables and preview.
        owner.ui.store().remove<PanelMemory>(panel_memory_id());
        // A close wins over an outcome from the same frame, which is dropped here.
        return RssFrame{.closed = true, .outcome = std::nullopt};
    }
    return frame;
}

}  // namespace harvel::ui::feeds
