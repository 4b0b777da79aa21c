#pragma once
// The Sites Logins page: the heading, the logins table (site, user and a
// row of stars for a password) and its "New", "Edit" and "Remove" row;
// below them the "Cookies for video sites" group: "Off" or "From browser:"
// with the browser list, the profile's name or folder (typed, or chosen in
// the folder dialog), and a note that warns of browsers that may lock
// their cookies.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void logins_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
