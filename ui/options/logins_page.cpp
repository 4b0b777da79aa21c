/*
 * Draws one frame of the page and hands what the user did to the app layer, which works on the
 * `OptionsState`. Both halves take the same path: widgets are drawn from `state.working`, their
 * answers are gathered, and one call applies them, `act_on_logins` for the table and then
 * `act_on_cookies` for the group below. The list's selection and scroll position live in
 * `state.logins_view` between frames. The profile's text goes another way, as its edit box gets
 * the string in `state.working` itself.
 */
#include "ui/options/logins_page.h"

#include <array>
#include <string_view>

#include "app/options/cookie_choices.h"
#include "app/options/logins_choices.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/dialog_tables/rows/options_tables.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using dialogs::design_rect;

// The order must match `button_captions`: the loop in `logins_page` pairs them by index, keeps
// index 0 enabled without a selection, and passes the clicks on as new, edit and remove.
constexpr std::array<buttons::winui::ButtonPlace, 3> classic_buttons{{{31, 73}, {125, 73}, {220, 73}}};
constexpr std::array<std::string_view, 3> button_captions{"&New", "&Edit", "&Remove"};

// The same key opens the folder dialog and asks for its answer; with two different keys the chosen
// folder would not reach the profile.
constexpr std::string_view profile_pick = "options-cookie-profile";
constexpr std::string_view radio_tip =
    "yt-dlp signs in to video sites with this browser's cookies, read from its files on this computer only. Used "
    "when the browser's extension didn't pass the page's own: a pasted address, a playlist.";
constexpr std::string_view profile_tip =
    "A profile's name or its folder. Empty: the profile used last. For a browser built on Chromium that isn't "
    "listed (Helium, Thorium...), choose Chromium and its profile's folder.";
constexpr std::string_view browse_tip = "Choose the profile's folder";

// The cookie group: "O&ff" or "From &browser:" with the list, the profile
// row with its folder button, and the note.
void cookies_group(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    group_box(ui, origin.x, origin.y, 16, 270, 392, 130, "Cookies for video sites");
    // Gathers this frame's changes. `on` is read before any of them is applied, so the widgets of
    // one frame agree with each other even while a radio button is being clicked.
    opt::CookiesInput input;
    const bool on = opt::cookies_from_browser(state.working);
    const std::array<memory::Response, 2> radios{
        buttons::winui::radio_button(ui, !on, origin.x + 30, origin.y + 288, "O&ff", true, origin.x + 400),
        buttons::winui::radio_button(ui, on, origin.x + 30, origin.y + 314, "From &browser:", true, origin.x + 195)};
    for (const memory::Response& radio : radios) memory::tr_hover(ui, radio, true, radio_tip);
    // A move by keyboard comes before a click. Index 1 is the browser's radio button, in the order
    // of the array above; without a move or a click `from_browser` stays unset by this frame.
    if (const buttons::winui::FocusMove move = buttons::winui::focus_order(ui, radios); move.moved) {
        input.from_browser = move.index == 1;
    } else if (radios[0].clicked) {
        input.from_browser = false;
    } else if (radios[1].clicked) {
        input.from_browser = true;
    }
    const auto picked = choice::winui::combo_box(ui, design_rect(origin, 200, 311, 392, 332),
                                                 opt::cookie_browser_labels(), opt::cookie_browser_shown(state), on,
                                                 "opt-cookie-browser");
    if (picked.changed) input.picked = static_cast<std::size_t>(picked.index);

    // Drawn before its caption, because the caption needs the field's id. Typed text goes straight
    // into the working settings, not through `input`.
    const auto profile =
        edit_field(ui, design_rect(origin, 200, 338, 360, 361), state.working.video_cookies_profile, on);
    constexpr std::string_view profile_caption = "&Profile (optional):";
    const auto shown = edit::winui::right_field_label(ui, profile.id, origin.x + 194, origin.y + 354, profile_caption,
                                                      on ? palette.text : palette.text_disabled, on, origin.x + 30);
    if (shown.cut) {
        // The tip shows the caption without its "&" mark, which serves only as the access key.
        const std::string caption = memory::winui::strip_marks(i18n::tr(profile_caption)).text;
        text_widgets::winui::full_text_tip(ui, shown.rect, text_widgets::WidgetKey("cookie-profile"), caption);
    }
    memory::tr_hover(ui, profile, true, profile_tip);
    const auto kind = on ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled;
    const auto browse = buttons::winui::text_button(ui, design_rect(origin, 365, 339, 392, 360), "...", kind, false);
    memory::tr_hover(ui, browse, true, browse_tip);
    if (browse.clicked) {
        // Without a request for this key no dialog is opened and the click has no effect.
        if (auto request = pickers::request_for(profile_pick, {})) pickers::winui::pick(ui, profile_pick, *request);
    }
    // Asked in every frame the group is drawn, apart from the click, since the dialog may be
    // answered long after the button was pressed.
    if (auto chosen = pickers::winui::pick_answer(ui, profile_pick)) input.profile_folder = chosen->string();
    opt::act_on_cookies(state, input);

    // Read after `act_on_cookies`, so that the note speaks of the choice just made, not of the one
    // the widgets above were drawn from.
    const opt::CookieNote note = opt::cookie_note(state.working);
    paragraphs::winui::paragraph(ui, origin.x + 30, origin.y + 380, i18n::tr(note.english),
                                 note.warning ? palette.warning : palette.text_disabled, origin.x + 400, 13);
}

}  // namespace

void logins_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_logins, "User names and passwords for servers/sites",
                 true, 117, 63, 401);
    const std::vector<dialog_tables::options::HeadColumn> columns{{"Site/path", 262}, {"User", 332}, {"Password", 387}};
    // The list works on a copy made for this frame. Its selection and top row are copied back
    // below; without that the list would lose both in the next frame.
    table::RowListState view{.selected = state.logins_view.selected, .label = i18n::tr("User names and passwords for servers/sites"),
                             .top = state.logins_view.top, .wheel_rest = 0, .reveal = false};
    const auto table = dialog_tables::options::headed_list(ui, design_rect(origin, 21, 93, 404, 233),
                                                           "opt-logins", opt::login_rows(state.working), columns,
                                                           origin.x, false, view);
    state.logins_view.selected = view.selected;
    state.logins_view.top = view.top;

    // Checked after the selection was copied back, so a row clicked in this frame enables "Edit"
    // and "Remove" at once.
    const bool selected = opt::valid_login_selection(state).has_value();
    // The row is fitted between 21 and 404, the table's own left and right edges.
    const auto places = buttons::winui::fit_captions_rightward(ui, classic_buttons, button_captions, 21, 404, 140);
    const auto rects = buttons::winui::place_rects(places, origin.x, origin.y + 241, 21);
    std::array<bool, 3> clicked{};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto kind = i == 0 || selected ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled;
        clicked[i] = buttons::winui::text_button(ui, rects[i], button_captions[i], kind, false).clicked;
    }
    // Applied once the table and the buttons are drawn: the rows on screen are those from before
    // an edit or a removal. A row's activation and the Delete key travel with the clicks in the
    // same call.
    opt::act_on_logins(state, {.new_clicked = clicked[0],
                               .edit_clicked = clicked[1],
                               .remove_clicked = clicked[2],
                               .activated = table.activated,
                               .delete_pressed = table.remove});
    cookies_group(ui, state, origin);
}

}  // namespace harvel::ui::options
