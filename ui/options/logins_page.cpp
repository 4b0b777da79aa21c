#include "ui/options/logins_page.h"

#include <array>
#include <string_view>

#include "app/options/logins_choices.h"
#include "i18n/tr.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialog_tables/rows/options_tables.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/options/option_widgets.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;

constexpr std::array<buttons::winui::ButtonPlace, 3> classic_buttons{{{31, 73}, {125, 73}, {220, 73}}};
constexpr std::array<std::string_view, 3> button_captions{"New", "Edit", "Remove"};

}  // namespace

void logins_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_logins, "User names and passwords for servers/sites",
                 true, 117, 63, 401);
    const std::vector<dialog_tables::options::HeadColumn> columns{{"Site/path", 262}, {"User", 332}, {"Password", 387}};
    table::RowListState view{.selected = state.logins_view.selected, .label = i18n::tr("User names and passwords for servers/sites"),
                             .top = state.logins_view.top, .wheel_rest = 0, .reveal = false};
    const auto table = dialog_tables::options::headed_list(ui, dialogs::design_rect(origin, 21, 93, 404, 233),
                                                           "opt-logins", opt::login_rows(state.working), columns,
                                                           origin.x, false, view);
    state.logins_view.selected = view.selected;
    state.logins_view.top = view.top;

    const bool selected = opt::valid_login_selection(state).has_value();
    const auto places = buttons::winui::fit_captions_rightward(ui, classic_buttons, button_captions, 21, 404, 140);
    const auto rects = buttons::winui::place_rects(places, origin.x, origin.y + 241, 21);
    std::array<bool, 3> clicked{};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto kind = i == 0 || selected ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled;
        clicked[i] = buttons::winui::text_button(ui, rects[i], button_captions[i], kind, false).clicked;
    }
    opt::act_on_logins(state, {.new_clicked = clicked[0],
                               .edit_clicked = clicked[1],
                               .remove_clicked = clicked[2],
                               .activated = table.activated,
                               .delete_pressed = table.remove});
}

}  // namespace harvel::ui::options
