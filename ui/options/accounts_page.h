#pragma once
// The Accounts page: the heading, the accounts table (service, account,
// state) with "Add...", "Remove", "Up" and "Down", the experimental note
// in a colour of its own, the two switches, what the accounts are for, and
// where sign-ins are kept. While the keychain is being probed the last
// note waits and the page looks again every 200 ms.

#include "app/helpers/table_cells.h"
#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void accounts_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin,
                   const app::KeychainView& keychain);

}  // namespace harvel::ui::options
