#pragma once
// The App's side of the "Verify checksum" windows: at most one open per
// download, opened from the list's entry. The checksums they hand back are
// applied by `apply_checksum_results` (app/dialogs/property_outcomes.h).

#include <cstdint>

namespace harvel::app {
class App;
}

namespace harvel::app::checksum {

// Opens the window of download `id` unless one is open or the row is gone.
void open_checksum_window(App& app, std::uint64_t id);

}  // namespace harvel::app::checksum
