/*
 * Draws the page anew each frame from the options state and writes what the user did straight back
 * into it. The table comes first, because its selection has to be stored before the state is asked
 * which buttons are allowed. The button clicks and the table's delete key then go together into
 * one call that acts on the accounts. The switches below edit the working settings in place, and
 * the last note is placed by the number of lines the paragraph above it took.
 */
#include "ui/options/accounts_page.h"

#include <array>
#include <string_view>

#include "app/options/accounts_choices.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialog_tables/rows/options_tables.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/options/option_widgets.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using dialogs::design_rect;

// Left edge and width of "&Add...", "&Remove", "&Up" and "&Down".
constexpr std::array<std::pair<float, float>, 4> button_places{{{21, 90}, {117, 90}, {213, 90}, {309, 95}}};
// The index is shared with button_places and with the enabled and clicked arrays in accounts_page:
// 0 adds, 1 removes, 2 moves up, 3 moves down. A new order has to be made in all four.
constexpr std::array<std::string_view, 4> button_captions{"&Add...", "&Remove", "&Up", "&Down"};

// Counted from the page origin, like the table's right edge. The last button ends there too: 309 +
// 95 = 404.
constexpr float text_right = 404;
constexpr float line_pitch = 14;

// Returns how many lines the translated text took. That differs between languages, so whatever
// stands below must be placed from it.
std::size_t text_at(memory::WidgetUi& ui, memory::Point origin, float y, std::string_view english,
                    theme::Colour colour) {
    return paragraphs::winui::paragraph(ui, origin.x + 21, origin.y + y, i18n::tr(english), colour,
                                        origin.x + text_right, line_pitch);
}

}  // namespace

void accounts_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin,
                   const app::KeychainView& keychain) {
    const theme::Palette& palette = theme::active_palette();
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_logins, "Debrid service accounts", true, 117, 63,
                 401);
    const std::vector<dialog_tables::options::HeadColumn> columns{{"Service", 110}, {"Account", 205}, {"State", 387}};
    // A view for this frame alone: it starts from the stored selection and scroll position, and
    // just those two are copied back after the list is drawn.
    table::RowListState view{.selected = state.accounts_view.selected,
                             .label = i18n::tr("Debrid service accounts"),
                             .top = state.accounts_view.top,
                             .wheel_rest = 0,
                             .reveal = false};
    const auto table = dialog_tables::options::headed_list(ui, design_rect(origin, 21, 93, 404, 217), "opt-accounts",
                                                           opt::accounts_rows(state.working, keychain), columns,
                                                           origin.x, false, view);
    state.accounts_view.selected = view.selected;
    state.accounts_view.top = view.top;

    const opt::AccountButtons allowed = opt::account_buttons(state);
    const std::array<bool, 4> enabled{true, allowed.remove, allowed.up, allowed.down};
    std::array<bool, 4> clicked{};
    for (std::size_t i = 0; i < button_places.size(); ++i) {
        // The table holds a left edge and a width, while design_rect takes two edges: "&Add..."
        // runs from 21 to 21 + 90 = 111, six short of "&Remove" at 117.
        const auto [left, width] = button_places[i];
        const auto kind = enabled[i] ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled;
        clicked[i] = buttons::winui::text_button(ui, design_rect(origin, left, 225, left + width, 246),
                                                 button_captions[i], kind, false)
                         .clicked;
    }
    // Acts after the loop, so the four buttons of a frame are drawn from the same answer about
    // what is allowed.
    opt::act_on_accounts(state, {.add_clicked = clicked[0],
                                 .remove_clicked = clicked[1],
                                 .up_clicked = clicked[2],
                                 .down_clicked = clicked[3],
                                 .delete_pressed = table.remove});

    text_at(ui, origin, 256,
            "Experimental: built from the services' public API documentation, not yet confirmed with real accounts.",
            palette.accent);
    buttons::winui::check_box(ui, state.working.debrid_on, origin.x + 21, origin.y + 302,
                              "Download supported file-host &links through these accounts", true,
                              origin.x + text_right);
    // Enabled by the switch above, which is drawn first, so a click there greys or frees this box
    // in the same frame.
    buttons::winui::check_box(ui, state.working.debrid_torrents, origin.x + 21, origin.y + 324,
                              "&Send torrents and magnet links to the first account instead of to peers",
                              state.working.debrid_on, origin.x + text_right);
    const std::size_t lines =
        text_at(ui, origin, 358,
                "A debrid service downloads a file host's link with your own paid account and gives Harvel a direct "
                "link. Use only your own account: sharing an account or its links breaks the services' terms and can "
                "get it suspended. Downloads the browser already started stay as they are.",
                palette.text);
    const auto note = opt::storage_note(keychain.state);
    if (!note) {
        // The probe runs elsewhere and wakes nobody: look again soon.
        ui.request_frame_after(0.2);
        return;
    }
    // After a paragraph of three lines the note stands at 358 + 14 * 3 + 6 = 406.
    text_at(ui, origin, 358 + line_pitch * static_cast<float>(lines) + 6, *note, palette.text);
}

}  // namespace harvel::ui::options
