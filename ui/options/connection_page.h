#pragma once
// The Connection page: the connection count with its "more than 32" switch
// (turned off, it caps the count and every exception), the exceptions
// table with the limits the engine learned beside the user's own ("New",
// "Delete", "Edit" act on the user's rows only), the download limit per
// period as a sentence with two fields, and the DNS choice with its
// "Settings..." window.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void connection_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
