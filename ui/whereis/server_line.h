#pragma once
// The "Server" row of the file-information, properties and progress
// windows: where a download's server is (a flag and country, this computer,
// the local network, through a proxy, unknown), a dot and the reach of its
// round trip in the reach colour. The place is cut to leave the reach
// whole; the hover names the address, a delivery network or proxy, and the
// location data's credit, led by the whole place when it was cut. Laid out
// left to right and mirrored as a whole by the enclosing mirror frame.
// Drawn each frame from the row's `Seen`; while the location database
// loads it shows "..." and asks for another frame within 100 ms.

#include <optional>
#include <string_view>

#include "model/records/row_parts.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::whereis {

// `key` is the caller's: the hover area's id is ("server-line", key).
void server_line(memory::WidgetUi& ui, const std::optional<model::Seen>& seen, float left, float baseline, float right,
                 std::string_view key);

}  // namespace harvel::ui::whereis
