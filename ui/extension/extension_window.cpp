// The two windows of the browser extension's set-up: what each row, the
// status and the bottom row show for the state, where their buttons go,
// the bodies that draw them, and the frame's steps 4 and 5.

#include "ui/extension/extension_window.h"

#include <algorithm>
#include <array>

#include "app/core/app.h"
#include "app/extension/setup.h"
#include "app/launch/named_jobs.h"
#include "app/made/process_values.h"
#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/buttons/push/row_letters.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/headline.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/theme/text_size.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::extension {
namespace {

using memory::Rect;
using memory::winui::ButtonRowItem;

// The extension's store address: none in this build, so every row shows
// the guide and no "Install it by hand" link is drawn.
constexpr std::string_view store_address = "";

// Keys of the heights that wrapped text adds. The bodies store under them while drawing and the
// windows read them back for their height, so both sides must use the same key.
constexpr std::string_view banner_key = "extension-banner";
constexpr std::string_view safari_banner_key = "safari-banner";
constexpr std::string_view safari_steps_key = "safari-steps";

// Places within the window, in design points. Row i starts at 100 + 34 * i below the headline's
// extra height, so the third row is at 168 when there is none. The "above_bottom" values count up
// from the lower edge, so those parts move down as the window grows.
constexpr float rows_top = 100;
constexpr float row_pitch = 34;
constexpr float right_edge = 502;
constexpr float button_height = 25;
constexpr float gap = 8;
constexpr float status_above_bottom = 84;
constexpr float line_above_bottom = 46;
constexpr float buttons_above_bottom = 36;
constexpr float first_baseline = 11;  // a paragraph's first baseline below its top

// The body numbers these by their place in the array, and the note below speaks of steps 1 to 6,
// so adding or moving a step means checking the note too.
constexpr std::array<std::string_view, 8> steps{
    "Open Safari.",
    "Open Safari's settings (Cmd+,).",
    "Switch to the \"Advanced\" tab (the cogwheels).",
    "Turn on \"Show features for web developers\".",
    "Switch to the \"Developer\" tab (the screwdriver and spanner).",
    "Turn on \"Allow unsigned extensions\".",
    "Switch to the \"Extensions\" tab (the puzzle piece).",
    "Turn on \"Harvel\" and allow it on all websites.",
};
constexpr std::string_view safari_note =
    "Safari turns \"Allow unsigned extensions\" off each time it quits: do steps 1 to 6 again after restarting it.";

Rect span_rect(const memory::winui::Span& span, float y, float height) {
    return {span.x, y, span.x + span.width, y + height};
}

std::string_view status_text(Status status) {
    switch (status) {
        case Status::connected: return "Connected: downloads from your browser now come here.";
        case Status::waiting: return "Once it is added, this window says so. Chrome may also ask by itself at its next start.";
        case Status::not_set_up: return "Browser integration isn't set up on this computer, so no browser can reach Harvel yet.";
    }
    // Reached for a value outside the named ones; a new status shows an empty line until it gets a
    // case here and a colour below.
    return "";
}

theme::Colour status_colour(Status status) {
    const theme::Palette& palette = theme::active_palette();
    switch (status) {
        case Status::connected: return palette.success;
        case Status::waiting: return palette.text_muted;
        case Status::not_set_up: return palette.error;
    }
    return palette.text;
}

text::Font bold_font() {
    return {.family = "tahoma-bold", .size = theme::text_size_for_language(theme::current().sizes.font_dialog_bold)};
}

// Both windows: 520 points wide, in the window's colour, without focus.
dialogs::DialogRequest request_of(std::string_view id, std::string_view title, float height) {
    return {.id = id,
            .title = title,
            .base_size = {window_width, height},
            .minimize_button = false,
            .on_top = std::nullopt,
            .take_focus = false,
            .fill = theme::active_palette().window,
            .guide = app::help::browser_guide_topic};
}

// Layouts are worked out from the window's own corner; this adds the origin just before drawing,
// so a rect must pass through it once.
Rect seen(memory::Point origin, const Rect& design) {
    return dialogs::design_rect(origin, design.x0, design.y0, design.x1, design.y1);
}

}  // namespace

// Turns the state into what is shown, without drawing. Rows keep the order of the browsers,
// because a pressed row is later looked up in that list by its index.
BannerView banner_view(const ExtensionSetup& state, std::string_view store) {
    BannerView view;
    for (const platform::BrowserEntry& browser : state.browsers) {
        view.rows.push_back({.name = browser.name.empty() ? i18n::tr("Your browser") : browser.name,
                             .button = app::extension::row_button(browser.name, store),
                             .connected = app::extension::browser_connected(browser.name, state.reading.connected)});
    }
    const auto& reading = state.reading;
    // Missing integration comes first: if it is not ready, the status is not_set_up even when the
    // extension has been seen. "Don't ask again" looks at the extension alone, so in that case it
    // is hidden.
    view.status = !reading.integration_ready ? Status::not_set_up
                  : reading.extension_seen   ? Status::connected
                                             : Status::waiting;
    view.never_ask_shown = !reading.extension_seen;
    return view;
}

// Gives every button its place relative to the window's corner. The extra height moves the rows
// and the full height moves the lower part: with extra 20 the second row's button spans 154 to
// 179, and with height 400 the bottom buttons span 364 to 389.
BannerLayout banner_layout(const text::MeasureText& measure, const BannerView& view, float extra, float height) {
    BannerLayout layout;
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        const float top = extra + rows_top + row_pitch * static_cast<float>(i);
        const std::string caption(app::extension::row_button_caption(view.rows[i].button));
        const auto spans = memory::winui::button_row_layout(measure, right_edge, gap, {{caption, 150}}, 220);
        layout.row_buttons.push_back(span_rect(spans[0], top, button_height));
    }
    // The rect stays empty for the other statuses, and the body takes that as the sign to draw no
    // button and to give the status text the full width.
    if (view.status == Status::not_set_up) {
        const auto spans = memory::winui::button_row_layout(measure, right_edge, gap, {{"Set it &up", 110}}, 180);
        layout.set_up = span_rect(spans[0], height - status_above_bottom - 4, button_height);
    }
    std::vector<ButtonRowItem> bottom;
    // Close goes in last, whether or not the other button is there: the body tells the two apart
    // by position. The captions measured here are written again where the buttons are drawn, so
    // change both together or the widths no longer fit.
    if (view.never_ask_shown) bottom.push_back({"&Don't ask again", 130});
    bottom.push_back({"&Close", 90});
    for (const auto& span : memory::winui::button_row_layout(measure, right_edge, gap, bottom, 200)) {
        layout.bottom.push_back(span_rect(span, height - buttons_above_bottom, button_height));
    }
    return layout;
}

// Draws one frame and reports what was pressed, leaving the acting to the caller. The headline
// goes first because its extra height shifts the rows below it; then come the rows, the status,
// the line and the bottom buttons. Keys are looked at last, once the buttons have had their say.
BannerAnswer banner_body(memory::WidgetUi& ui, const ExtensionSetup& state, memory::Point origin, float height) {
    widgets::MirrorScope mirror(origin.x, origin.x + window_width);
    const theme::Palette& palette = theme::active_palette();
    const float extra = paragraphs::winui::headline(
        ui, origin.x, origin.y, window_width, banner_key, i18n::tr("Catch downloads from your browser"),
        i18n::tr("Add the free extension: files you download in your browser come here, and videos get a Download "
                 "button."));
    const BannerView view = banner_view(state, store_address);
    const text::MeasureText measure = [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    const BannerLayout layout = banner_layout(measure, view, extra, height);

    BannerAnswer answer;
    // Each row's button takes a letter of its own after the bottom row's and "Set it up"'s.
    buttons::winui::TakenLetters taken =
        buttons::winui::taken_letters({"&Close", "&Don't ask again", "Set it &up"});
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        const BannerRow& row = view.rows[i];
        const float top = origin.y + extra + rows_top + row_pitch * static_cast<float>(i);
        // Without a text engine the name is skipped, but the row's button still runs and can be
        // pressed.
        if (ui.engine()) {
            widgets::paint_label(ui.painter(), ui.canvas(), bold_font(), origin.x + 22, top + 16, row.name,
                                 palette.text);
        }
        const Rect button = layout.row_buttons[i];
        if (row.connected) {
            const std::string mark = "\u2714 " + i18n::tr("Connected");
            const float width = memory::winui::body_text_width(ui, mark);
            // The mark ends one gap to the left of the button, so its width is needed first: a
            // button at 352 and a mark 90 wide put its start at 254.
            memory::winui::label(ui, origin.x + button.x0 - gap - width, top + 16, mark, palette.success);
        }
        const std::string_view caption = app::extension::row_button_caption(row.button);
        if (buttons::winui::row_button(ui, seen(origin, button), caption, widgets::ButtonKind::normal, taken).clicked) {
            // The guide button opens the steps window, which needs no browser; other kinds hand
            // back the row's index so that the caller can find the browser to open.
            if (row.button == app::extension::RowButton::how_to_add) {
                answer.safari_asked = true;
            } else {
                answer.row_pressed = i;
            }
        }
    }

    const float status_top = origin.y + height - status_above_bottom;
    // The status wraps 10 points short of "Set it up" when that button is drawn, so the text
    // cannot run under it.
    const float status_end = layout.set_up ? layout.set_up->x0 - 10 : right_edge;
    paragraphs::winui::paragraph(ui, origin.x + 18, status_top + first_baseline, i18n::tr(status_text(view.status)),
                                 status_colour(view.status), origin.x + status_end, step_pitch);
    if (layout.set_up &&
        buttons::winui::text_button(ui, seen(origin, *layout.set_up), "Set it &up", widgets::ButtonKind::normal, false)
            .clicked) {
        answer.set_up_pressed = true;
    }

    // A rect without height, used to carry the line's two ends, 16 and 504, through the same
    // conversion as the buttons.
    const Rect line = seen(origin, {16, height - line_above_bottom, 16 + 488, height - line_above_bottom});
    widgets::paint_separator(ui.painter(), line.x0, line.y0, line.x1, line.y0, palette.group_line);

    for (std::size_t i = 0; i < layout.bottom.size(); ++i) {
        const bool is_close = i + 1 == layout.bottom.size();
        const auto kind = is_close ? widgets::ButtonKind::default_button : widgets::ButtonKind::normal;
        if (!buttons::winui::text_button(ui, seen(origin, layout.bottom[i]), is_close ? "&Close" : "&Don't ask again",
                                         kind, false)
                 .clicked) {
            continue;
        }
        answer.outcome = is_close ? SetupOutcome::close : SetupOutcome::never_again;
    }
    const bool escape = memory::ui_input::escape_pressed(ui.input());
    // Enter and Escape count as Close when no bottom button was clicked in this frame, so a click
    // on "Don't ask again" is not overruled by a key.
    if (answer.outcome == SetupOutcome::stay_open && (escape || memory::ui_input::plain_enter_pressed(ui.input()))) {
        answer.outcome = SetupOutcome::close;
    }
    return answer;
}

// Binds the body's answers to real jobs; the window takes them as a parameter, so other actions
// can be passed in their place.
BannerActions real_actions(app::App& app, const ExtensionSetup& state) {
    return {.open =
                [](const std::string& program, const std::string& address) {
                    // With no program known, the address is opened without naming a browser.
                    if (program.empty()) {
                        app::launch::spawn_job(address);
                    } else {
                        app::launch::spawn_open_browser(program, address);
                    }
                },
            .start_setup =
                [wake = app.window_wake(), watch = state.watch] {
                    // The callback holds its own copies of the wake function and the watch handle,
                    // not references to the app or the state, as it may run after this call has
                    // returned. The watch is poked before the window is woken.
                    app::extension::start_setup([wake, watch] {
                        if (watch) watch->poke();
                        wake();
                    });
                }};
}

// Runs one frame of the window and then acts on the answer. The state is refreshed first because
// the number of browsers decides the height. The headline's growth is the one stored by an earlier
// draw, so newly wrapped text changes the height a frame later.
SetupOutcome setup_window(dialogs::DialogOwner& owner, ExtensionSetup& state, const BannerActions& actions) {
    state.refresh();
    const float height = app::extension::offer_window_height(state.browsers.size()) +
                         memory::ui_state::get_grow(banner_key);
    const dialogs::DialogRequest request = request_of("extension", "Add Harvel to your browser", height);
    BannerAnswer answer;
    const auto step = dialogs::show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        answer = banner_body(ui, state, origin, height);
        // Only Close and "Don't ask again", or the keys that stand for Close, end the dialog; a
        // row button or "Set it up" leaves it open.
        return answer.outcome == SetupOutcome::stay_open ? dialogs::DialogStep<>{dialogs::Open{}}
                                                         : dialogs::DialogStep<>{dialogs::Done<std::monostate>{}};
    });
    if (answer.row_pressed) {
        // The index is still valid, as the browsers are not refreshed between drawing the rows and
        // this line.
        const platform::BrowserEntry& browser = state.browsers[*answer.row_pressed];
        actions.open(browser.program.string(), state.guide);
    }
    if (answer.set_up_pressed) actions.start_setup();
    if (answer.safari_asked) state.safari_open = true;
    // The flag lives in the state, so the steps window is run again on each frame until it reports
    // that it has ended. A press above opens it within the same frame.
    if (state.safari_open && safari_steps_window(owner)) state.safari_open = false;
    // A dialog step of kind closed counts as Close, whatever the body answered.
    if (dialogs::kind_of(step) == dialogs::StepKind::closed) return SetupOutcome::close;
    return answer.outcome;
}

// The height beyond the planned one line per step and two for the note. Steps of 1 and 3 lines
// with a note of 3 lines give 0 + 2 + 1 = 3 times the pitch. The max calls keep a count of 0 from
// wrapping round in the unsigned subtraction.
float safari_extra_height(std::span<const std::size_t> step_lines, std::size_t note_lines) {
    std::size_t beyond = 0;
    for (const std::size_t lines : step_lines) beyond += std::max<std::size_t>(lines, 1) - 1;
    beyond += std::max<std::size_t>(note_lines, 2) - 2;
    return step_pitch * static_cast<float>(beyond);
}

// Draws the numbered steps and the note from top to bottom, counting the lines each paragraph
// took, and returns true when the window should end.
bool safari_steps_body(memory::WidgetUi& ui, memory::Point origin, float height) {
    widgets::MirrorScope mirror(origin.x, origin.x + window_width);
    const theme::Palette& palette = theme::active_palette();
    const float extra = paragraphs::winui::headline(
        ui, origin.x, origin.y, window_width, safari_banner_key, i18n::tr("Turn on the extension in Safari"),
        i18n::tr("The extension is already in this app. Apple hasn't notarized this build, so Safari needs these "
                 "steps to allow it."));
    float y = origin.y + extra + 114;
    std::vector<std::size_t> lines;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        memory::winui::label(ui, origin.x + 22, y + first_baseline, std::to_string(i + 1) + ".", palette.text_muted);
        lines.push_back(paragraphs::winui::paragraph(ui, origin.x + 48, y + first_baseline, i18n::tr(steps[i]),
                                                     palette.text, origin.x + right_edge, step_pitch));
        // A step of one line moves down by 24, and each further line adds one pitch. The height
        // function counts the same surplus, so change the two together.
        y += 24 + step_pitch * static_cast<float>(std::max<std::size_t>(lines.back(), 1) - 1);
    }
    const std::size_t note_lines = paragraphs::winui::paragraph(
        ui, origin.x + 22, y + 14 + first_baseline, i18n::tr(safari_note), palette.text_muted, origin.x + right_edge,
        step_pitch);
    // Known only after the paragraphs are laid out, so it is stored here for the window to read
    // when it next works out its height.
    paragraphs::remember_extra_height(ui, safari_steps_key, safari_extra_height(lines, note_lines));

    const Rect line = seen(origin, {16, height - line_above_bottom, 16 + 488, height - line_above_bottom});
    widgets::paint_separator(ui.painter(), line.x0, line.y0, line.x1, line.y0, palette.group_line);
    const text::MeasureText measure = [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    const auto close = memory::winui::button_row_layout(measure, right_edge, gap, {{"&Close", 90}}, 200);
    const bool clicked = buttons::winui::text_button(ui, seen(origin, span_rect(close[0], height - buttons_above_bottom,
                                                                                  button_height)),
                                                     "&Close", widgets::ButtonKind::default_button, false)
                             .clicked;
    return clicked || memory::ui_input::plain_enter_pressed(ui.input()) || memory::ui_input::escape_pressed(ui.input());
}

// Adds the growth of the headline and that of the steps to the base height. Returns true for any
// step other than open, which tells the caller to clear its flag.
bool safari_steps_window(dialogs::DialogOwner& owner) {
    const float height = safari_height + memory::ui_state::get_grow(safari_banner_key) +
                         memory::ui_state::get_grow(safari_steps_key);
    const dialogs::DialogRequest request = request_of("safari-steps", "Add the extension to Safari", height);
    const auto step = dialogs::show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return safari_steps_body(ui, origin, height) ? dialogs::DialogStep<>{dialogs::Done<std::monostate>{}}
                                                     : dialogs::DialogStep<>{dialogs::Open{}};
    });
    return dialogs::kind_of(step) != dialogs::StepKind::open;
}

// Hands over a way to start the watch instead of a started one, so none runs unless the offer step
// calls for it. The wake function is copied into it.
void ask_extension_offer(app::App& app, dialogs::DialogOwner&) {
    app::extension::offer_step(app.extension_offer, app.settings,
                               {.helpers_prompt_open = app.helpers.offer_pending(), .offscreen = app::offscreen()},
                               [wake = app.window_wake()] { return app::extension::OfferWatch::start({}, wake); });
}

void show_extension_setup(app::App& app, dialogs::DialogOwner& owner) {
    // A reference into the offer itself. Applying the outcome works on that same offer, so do not
    // use the reference after that call.
    auto& open = app.extension_offer.open;
    if (!open) return;
    const SetupOutcome outcome = setup_window(owner, *open, real_actions(app, *open));
    if (app::extension::apply_setup_outcome(app.extension_offer, app.settings, outcome)) app.list_changed = true;
}

}  // namespace harvel::ui::extension
