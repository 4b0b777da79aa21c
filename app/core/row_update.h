#pragma once
// Brings one row up to date from what runs it, once a frame: sizes, name,
// destination, log, the smoothed speed, and at the end of the run the
// final status and error, after which the row no longer runs.

#include <chrono>

#include "engine/server/server_info.h"
#include "model/records/item.h"

namespace harvel::app {

struct RowChange {
    bool ended = false;    // the run ended this frame: Complete, Error or Stopped
    bool changed = false;  // status, error, size, name or destination changed
};

// Where the engine saw the server, as the row and the "Server" lines keep it.
model::Seen seen_of(const engine::ServerSnapshot& server);

RowChange refresh_item_row(model::Item& item, std::chrono::steady_clock::time_point now);

}  // namespace harvel::app
