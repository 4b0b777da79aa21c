/*
 * Runs the Options window for one frame and turns what happened in it into an `OptionsAnswer`.
 * `options_window` prepares the shared `OptionsState`, then shows the dialog, whose callback runs
 * `options_body`; that picks the page, draws it and reports OK, Cancel or nothing. The sub-windows
 * run after the main dialog, and only then is the answer built. The order matters because the body
 * reads `child_open`, which is set before it, and because a page change made in the body is seen
 * by the dialog's request in the next frame.
 */
#include "ui/options/options_window.h"

#include "app/help/guide_topics.h"
#include "app/help/guides.h"
#include "app/made/process_values.h"
#include "app/options/accounts_choices.h"
#include "app/options/sub_window_slot.h"
#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/frame/frame_steps.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/options/accounts_page.h"
#include "ui/options/archives_page.h"
#include "ui/options/connection_page.h"
#include "ui/options/dates_page.h"
#include "ui/options/downloads_page.h"
#include "ui/options/file_types_page.h"
#include "ui/options/general_page.h"
#include "ui/options/logins_page.h"
#include "ui/options/proxy_page.h"
#include "ui/options/remote_page.h"
#include "ui/options/save_to_page.h"
#include "ui/options/sounds_page.h"
#include "ui/options/sub_window_host.h"
#include "ui/options/tab_strip.h"
#include "ui/scroll/pane/scroll_pane.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::options {
namespace {

namespace ui_input = memory::ui_input;
using app::options::OptionsState;

// A page's value is not its tab's position: `page_index` turns the value into a position for the
// key handling, and `page_order` turns the new position back into a value. Returns nothing when no
// switching key was pressed.
std::optional<std::uint64_t> stepped_page(memory::WidgetUi& ui, std::uint64_t page) {
    const buttons::winui::FocusMove move =
        buttons::winui::tab_switch_keys(ui, app::options::page_count, app::options::page_index(page));
    if (!move.moved) return std::nullopt;
    return app::options::page_order[move.index];
}

// The pages by their value; "Dates and times" (9) also stands for every
// page value past the tabs'.
void draw_page(memory::WidgetUi& ui, OptionsState& state, memory::Point origin) {
    switch (state.page) {
        case 0: return general_page(ui, state, origin);
        case 1: return file_types_page(ui, state, origin);
        case 2: return save_to_page(ui, state, origin);
        case 3: return downloads_page(ui, state, origin);
        case 4: return connection_page(ui, state, origin);
        case 5: return proxy_page(ui, state, origin);
        case 6: return logins_page(ui, state, origin);
        case 7: return accounts_page(ui, state, origin, app::options::program_keychain_view());
        case 8: return sounds_page(ui, state, origin.x, origin.y);
        case 10: return archives_page(ui, state, origin);
        case 11: return remote_page(ui, state, origin);
        default: return dates_page(ui, state, origin.x, origin.y);
    }
}

// A button's place of the design, mirrored right to left.
widgets::Rect button_rect(memory::Point origin, float x0, float y0, float x1, float y1) {
    // Mirrors the start alone and keeps the width, so the rect's left edge stays the smaller one.
    const float left = widgets::mirrored_span_start(origin.x + x0, x1 - x0);
    return {left, origin.y + y0, left + (x1 - x0), origin.y + y1};
}

}  // namespace

// The pages of a capability with a guide of its own open that guide; the
// others the Options guide.
std::string_view options_page_topic(std::uint64_t page) {
    switch (page) {
        case 7: return app::help::accounts_topic;
        case 10: return app::help::archives_topic;
        case 11: return app::help::remote_topic;
        default: return app::help::options_topic;
    }
}

// Draws the tabs, the current page and the three buttons, and answers for the frame. `state.page`
// may change on the way, and everything after the tab strip uses the new value.
BodyAnswer options_body(memory::WidgetUi& ui, OptionsState& state, memory::Point origin) {
    // In a window lower than the design the page scrolls inside its frame,
    // which grows by the scroll bar; the tabs and the buttons stay in view.
    const float lift = dialogs::body_give(ui, options_size.height, options_give);
    const float widen = lift > 0 ? dialogs::scroll_bar_room : 0;
    // Has to exist before the first widget and last until the last one. It spans the widened
    // window, so that right to left the scroll bar's room is mirrored along with the rest.
    widgets::MirrorScope mirror(origin.x, origin.x + options_size.width + widen);
    // The keys are read against the page the frame began with, and the strip is drawn with that
    // page too.
    const std::optional<std::uint64_t> stepped = stepped_page(ui, state.page);
    const std::optional<std::uint64_t> clicked = tab_strip(ui, origin, state.page, lift, widen);
    // A clicked tab wins over a switching key pressed in the same frame.
    if (clicked) state.page = *clicked;
    else if (stepped) state.page = *stepped;
    // The strip above still shows the old tab as current, so another frame is asked for at once to
    // bring it in line with the page.
    if (stepped) ui.request_frame_after(0);
    if (lift > 0) {
        // The visible area is shorter than the page's content by exactly `lift`: with a lift of
        // 60, 60 points of the page have to be scrolled to.
        const widgets::Rect area = button_rect(origin, page_left, page_top + 1, page_right + widen, page_bottom - lift);
        constexpr float page_width = page_right - page_left;
        scroll::winui::scroll_pane(ui, memory::root_id("options-page"), area, page_width, page_bottom - page_top - 1,
                                   [&](memory::WidgetUi& page_ui, memory::Point at) {
                                       // The page's content is mirrored within its own width,
                                       // without the scroll bar's room, and at the pane's position
                                       // instead of the window's.
                                       widgets::MirrorScope page_mirror(at.x, at.x + page_width);
                                       // Pages place their widgets by the window's design. Taking
                                       // off the page's own left and top makes a widget designed
                                       // at `page_left` land on the pane's left edge, so the pages
                                       // need not know whether they scroll.
                                       draw_page(page_ui, state, {at.x - page_left, at.y - page_top - 1});
                                   });
    } else {
        draw_page(ui, state, origin);
    }

    // The buttons move up by what the window lost: with a lift of 100 they run from 377 to 398.
    // `widen` moves them right in the same way, so they keep their distance from the window's
    // edges.
    const float y0 = 477 - lift;
    const float y1 = 498 - lift;
    const bool ok = buttons::winui::text_button(ui, button_rect(origin, 188 + widen, y0, 261 + widen, y1), "&OK",
                                                widgets::ButtonKind::default_button, true)
                        .clicked;
    const bool cancel = buttons::winui::text_button(ui, button_rect(origin, 269 + widen, y0, 342 + widen, y1), "&Cancel",
                                                    widgets::ButtonKind::normal, false)
                            .clicked;
    const bool help = buttons::winui::text_button(ui, button_rect(origin, 350 + widen, y0, 423 + widen, y1), "&Help",
                                                  widgets::ButtonKind::normal, false)
                          .clicked;
    // Comes before the test for a child window, so Help works while one is open, and it opens the
    // guide of a page chosen in this same frame.
    if (help) app::help::open_guide(options_page_topic(state.page));

    // The buttons are drawn as usual, but their clicks and the keys are dropped here, so that an
    // Enter or Escape meant for the child does not close this window too.
    if (state.child_open) return BodyAnswer::nothing;
    // Cancel and Escape are tested before OK and Enter, so settings are not applied when both
    // arrive in one frame.
    if (cancel || ui_input::escape_pressed(ui.input())) return BodyAnswer::cancel;
    if (ok || ui_input::plain_enter_pressed(ui.input())) return BodyAnswer::ok;
    return BodyAnswer::nothing;
}

// Called once a frame while the options are open. The result says whether to keep the window,
// close it, or apply the finished settings.
app::options::OptionsAnswer options_window(dialogs::DialogOwner& owner, OptionsState& state) {
    state.agent = app::options::read_agent_registry();
    // Must be set before the dialog is shown, because `options_body` reads it. A child opened
    // during this frame is counted from the next one on.
    state.child_open = child_window_open(state);
    // Recording a hotkey belongs to page 0; leaving that page or opening a child window ends it,
    // so later key presses are not taken for the hotkey.
    if (state.child_open || state.page != 0) state.hotkey_recording = false;
    // The request is cleared as it is read, so the window is brought forward once and not in every
    // frame. If the window does not exist yet, the request is dropped.
    if (std::exchange(state.to_front, false)) {
        if (const auto window = owner.host.window_of("options"))
            dialogs::bring_dialog_forward(owner.ui.store(), owner.host.native(*window), "options", app::offscreen());
    }
    const dialogs::DialogRequest request{.id = "options",
                                         .title = "Harvel Configuration",
                                         .base_size = options_size,
                                         .give = options_give,
                                         .give_width = dialogs::scroll_bar_room,
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = true,
                                         .fill = theme::active_palette().window,
                                         .guide = options_page_topic(state.page)};
    const auto step = dialogs::show_dialog<std::monostate>(
        owner, request, [&state](memory::WidgetUi& ui, memory::Point origin) -> dialogs::DialogStep<> {
            switch (options_body(ui, state, origin)) {
                case BodyAnswer::ok: return dialogs::Done<std::monostate>{};
                case BodyAnswer::cancel: return dialogs::Closed{};
                case BodyAnswer::nothing: break;
            }
            return dialogs::Open{};
        });
    // Runs in the frame that closes the window as well, before the answer is built from `state`.
    run_sub_window(owner, state);
    run_category_windows(owner, state);
    // Both OK and Cancel end a sign-in still under way in a sub-window. It is stopped before
    // `finish_options` takes the settings.
    if (dialogs::kind_of(step) != dialogs::StepKind::open) app::options::stop_sub_window_sign_in(state);
    switch (dialogs::kind_of(step)) {
        case dialogs::StepKind::done: return app::options::ApplyOptions{app::options::finish_options(state)};
        case dialogs::StepKind::closed: return app::options::CloseOptions{};
        case dialogs::StepKind::open: break;
    }
    return app::options::KeepOpen{};
}

}  // namespace harvel::ui::options
