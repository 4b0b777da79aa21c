#pragma once
// The user's proxy, DNS and network adapter for the monitor's own
// connections (the symbol download, the issue search's resolver): read
// from the data folder's settings alone, nothing of the list moved or
// migrated, for the program that crashed may still hold it, and published
// as the window thread publishes them in the program.

#include "model/settings/settings.h"

namespace harvel::app {

void publish_monitor_network(const model::Settings& settings);

// The data folder's settings published; without any, the defaults stand.
void publish_stored_network_settings();

}  // namespace harvel::app
