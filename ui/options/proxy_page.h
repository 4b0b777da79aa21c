#pragma once
// The Proxy page: the page icon and its heading beside "Get System" (the
// environment's proxy, when it names a host and a port, turned into the
// manual proxy for http and https), the browser's-proxy switch with its
// wrapped caption, the four proxy modes as one keyboard group with the
// script address and the manual fields greyed outside their mode, the
// network adapter with the line saying what it does (adapters listed
// again every 2 s while the page is shown) and passive FTP.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void proxy_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
