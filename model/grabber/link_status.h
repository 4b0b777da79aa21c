#pragma once
// What the grabber shows for a link before and after its look-up: a
// magnet's display name, and the status a failed look-up leaves.

#include <string>
#include <string_view>

#include "engine/tasks/link_probe.h"
#include "model/grabber/grabber_links.h"

namespace harvel::model::grabber {

// The "dn" value when not blank, else the info hash, else the whole text.
std::string magnet_display_name(std::string_view link);

// Refused: a login is needed; gone: offline with its status; busy; any
// other failure shows its own text.
LinkCheck link_status_for_error(const engine::ProbeFailure& failure);

}  // namespace harvel::model::grabber
