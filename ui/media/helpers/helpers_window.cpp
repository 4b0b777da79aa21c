// "Helpers": for each tool which program runs, "Use another program..." and
// "Use Harvel's own copy", a failure beside the row it came from with "Try
// again", and "Close"; and the fixed order's two rows.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/app.h"
#include "i18n/tr.h"
#include "tools/tools_folder.h"
#include "ui/buttons/push/push_button.h"
#include "ui/buttons/push/row_letters.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/media/helpers/helpers_windows.h"
#include "ui/media/helpers/window_parts.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/state/ui_store.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::media {
namespace {

using app::media::HelpersPage;

// Draws the Helpers window and runs what is pressed in it, and holds the two per-frame entries
// that decide the first start's offer and show the helpers windows. helpers_body draws a row per
// tool and reports presses in HelpersClicks; apart from opening a picker it starts nothing.
// helpers_window collects picker answers before the body and starts checks and own-copy jobs from
// its clicks. Between frames it keeps an Attempt in the ui store, which tells the body whose row
// shows the page's last error and tells "Try again" what to repeat.
constexpr float page_width = 500;

// One id per tool, used both to open the picker in helpers_body and to fetch its answer in
// helpers_window. The two must agree, or the picked program would not be found.
std::string pick_id(tools::Tool tool) { return "helper-" + std::string(tools::tool_name(tool)); }

// What the window last started, so that its failure stands beside that
// tool's row and "Try again" starts it once more: a picked program's check,
// or (none picked) the own copy's download or the forgetting of the user's.
struct Attempt {
    tools::Tool tool = tools::Tool::YtDlp;
    std::optional<std::filesystem::path> picked;
};

// Kept for one opening of the window.
memory::UiId attempt_id(memory::WidgetUi& ui) {
    // The id joins the window's key with its count of openings. A new opening gives a new id, so
    // the attempt stored by the last one is not found and its row is not blamed for an old error.
    return memory::with_part(memory::pair_id("helpers-attempt", ui.window_key()),
                             memory::dialog_openings(ui.store(), ui.window_key()));
}

// Shared by drawing, measuring and the choice of access letters, so a changed caption stays the
// same in all three.
constexpr std::string_view try_again = "&Try again";
constexpr std::string_view other_program = "Use &another program...";
constexpr std::string_view own_copy = "Use Harvel's &own copy";
constexpr std::string_view close_caption = "&Close";

// The failure in the row's status line, and "Try again" before the row's
// buttons.
bool failure_in_row(memory::WidgetUi& ui, const HelpersPage& page, memory::Point origin, float row,
                    float buttons_left, std::size_t index) {
    // Needs page.last_error to be set, as it is read without a test; helpers_body checks it first.
    const theme::Palette& palette = theme::active_palette();
    text_widgets::winui::elided_label(ui, origin.x + 14, origin.y + row + 36, *page.last_error, palette.error,
                                      origin.x + 486, {"helper-error", index});
    // The caption plus 24, rounded up, but ending 8 points before the row's buttons, and at least
    // 40 in the end. A caption of 50.3 asks for 75; with the buttons at 90 it gets 90 - 8 - 14 =
    // 68, and with them at 50 the 28 left is raised to 40.
    const float width = std::min(
        std::ceil(memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(try_again)).text) + 24),
        buttons_left - 8 - 14);
    const memory::winui::Span place{14, std::max(width, 40.0f)};
    // A press counts when the page is idle, so a retry cannot start while another job is under
    // way.
    return buttons::winui::text_button(ui, place_rect(origin, place, row + 46, 21), try_again,
                                       page.idle() ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled,
                                       false)
               .clicked &&
           page.idle();
}

}  // namespace

HelpersClicks helpers_body(memory::WidgetUi& ui, const HelpersPage& page, memory::Point origin,
                           std::optional<tools::Tool> attempted) {
    widgets::MirrorScope mirror(origin.x, origin.x + page_width);
    const theme::Palette& palette = theme::active_palette();
    const float x = origin.x;
    HelpersClicks clicks;
    // Each row's two buttons take letters of their own after Close's and Try again's.
    buttons::winui::TakenLetters taken = buttons::winui::taken_letters({close_caption, try_again});
    const bool can_pick = app::media::can_pick_program(page);
    for (std::size_t i = 0; i < tools::all_tools.size(); ++i) {
        const tools::Tool tool = tools::all_tools[i];
        // Rows are 78 points apart. The second starts at 86, with its status at 122, its buttons
        // from 132 to 153 and its separator at 160.
        const float row = 8 + 78 * static_cast<float>(i);
        const float y = origin.y + row;
        draw_bold(ui, x + 14, y + 16, tools::tool_name(tool), palette.text);
        if (const auto flag = app::media::helper_flag_text(page, tool)) {
            text_widgets::winui::elided_label(ui, x + 110, y + 16, *flag, palette.error, x + 486, {"helper-flag", i});
        }
        const auto places = two_button_places(ui, other_program, own_copy, 8, 486, 260);
        // The failure takes the place of the status text on the same line. With no attempt kept,
        // attempted equals no tool, so every row shows its normal status even if the page holds an
        // error.
        if (page.last_error && attempted == tool) {
            clicks.try_again = failure_in_row(ui, page, origin, row, places[0].x, i);
        } else {
            text_widgets::winui::elided_label(ui, x + 14, y + 36, app::media::helper_status_text(page, tool),
                                              palette.text_muted, x + 486, {"helper", i});
        }
        const auto kind_of = [](bool on) { return on ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled; };
        if (buttons::winui::row_button(ui, place_rect(origin, places[0], row + 46, 21), other_program,
                                       kind_of(can_pick), taken)
                .clicked &&
            can_pick && page.tools) {
            const std::string id = pick_id(tool);
            // This just opens the picker; the answer is fetched by helpers_window under the same
            // id.
            if (auto request = pickers::request_for(id, {})) pickers::winui::pick(ui, id, std::move(*request));
        }
        const bool own = app::media::can_use_own_copy(page, tool);
        if (buttons::winui::row_button(ui, place_rect(origin, places[1], row + 46, 21), own_copy, kind_of(own),
                                       taken)
                .clicked &&
            own) {
            clicks.own_copy = tool;
        }
        if (i + 1 < tools::all_tools.size()) {
            const memory::Rect line = dialogs::design_rect(origin, 14, row + 74, 14 + 472, row + 74);
            widgets::paint_separator(ui.painter(), line.x0, line.y0, line.x1, line.y0, palette.group_line);
        }
    }
    const memory::Rect close = dialogs::design_rect(origin, 413, 260, 490, 281);
    // Enter and Escape both close the window, so Enter does not trigger "Try again" even when a
    // failure is showing.
    clicks.close =
        buttons::winui::text_button(ui, close, close_caption, widgets::ButtonKind::default_button, false).clicked ||
                   memory::ui_input::escape_pressed(ui.input()) || memory::ui_input::plain_enter_pressed(ui.input());
    return clicks;
}

bool helpers_window(dialogs::DialogOwner& owner, HelpersPage& page, const asio::any_io_executor& runtime) {
    // Done before drawing, so the rows show the state the finished jobs left behind.
    app::media::take_finished_jobs(page);
    const dialogs::DialogRequest request{.id = "video-helpers",
                                         .title = "Helpers",
                                         .base_size = {page_width, 292},
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = false,
                                         .fill = theme::active_palette().window,
                                         .guide = app::help::helpers_topic};
    HelpersClicks clicks;
    const auto step = dialogs::show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        const memory::UiId kept = attempt_id(ui);
        std::optional<Attempt> attempt = ui.store().get<Attempt>(kept);
        // Picks are handled before the body is drawn, so the row of a newly picked program is
        // already the attempted one in this frame. An answer that arrives while page.tools is
        // empty is dropped and leaves the attempt as it was.
        for (const tools::Tool tool : tools::all_tools) {
            auto picked = pickers::winui::pick_answer(ui, pick_id(tool));
            if (picked && page.tools) {
                app::media::start_program_check(page, tool, *picked);
                attempt = Attempt{tool, *picked};
            }
        }
        clicks = helpers_body(ui, page, origin, attempt ? std::optional(attempt->tool) : std::nullopt);
        // A picked program is checked again at once. Without one, the retry is turned into an
        // own_copy click and follows the same path as the button.
        if (clicks.try_again && attempt) {
            if (attempt->picked) app::media::start_program_check(page, attempt->tool, *attempt->picked);
            else clicks.own_copy = attempt->tool;
        }
        // Clears any picked path, so a later retry repeats the own copy and not an earlier check.
        if (clicks.own_copy) attempt = Attempt{*clicks.own_copy, std::nullopt};
        if (attempt) ui.store().put(kept, *attempt);
        return clicks.close ? dialogs::DialogStep<>{dialogs::Done<std::monostate>{}}
                            : dialogs::DialogStep<>{dialogs::Open{}};
    });
    // Started after the frame, also when the window closes in that same frame.
    if (clicks.own_copy) app::media::use_own_copy(page, *clicks.own_copy, runtime);
    return dialogs::kind_of(step) != dialogs::StepKind::open;
}

void first_start_helpers(app::App& app, dialogs::DialogOwner&) {
    // True means the step changed something the app must take note of, so the list is flagged as
    // changed.
    if (app::media::first_start_step(app.helpers, app.settings, tools::tools_folder(), app.window_wake())) {
        app.list_changed = true;
    }
}

// Offer and page are independent and can both be open. Each object is destroyed as soon as its
// window reports closing, so no reference to it may be kept beyond this call.
void show_helpers_windows(app::App& app, dialogs::DialogOwner& owner) {
    if (app.helpers.offer && offer_window(owner, *app.helpers.offer, app.runtime(), app.window_wake())) {
        app.helpers.offer.reset();
    }
    if (app.helpers.page && helpers_window(owner, *app.helpers.page, app.runtime())) {
        app.helpers.page.reset();
    }
}

}  // namespace harvel::ui::media
