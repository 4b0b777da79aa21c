#pragma once
// The App's side of the "Verify checksum" windows: at most one open per
// download, opened from the list's entry, and the expected checksums they
// hand back applied once a frame to the rows that still exist.

#include <cstdint>

namespace harvel::app {
class App;
}

namespace harvel::app::checksum {

// Opens the window of download `id` unless one is open or the row is gone.
void open_checksum_window(App& app, std::uint64_t id);

// Takes the checksums the windows handed in and applies each to its row:
// the row's `checksum`, the log line "Expected checksum set (SHA-256)" and
// the list marked changed. A download removed meanwhile is skipped.
void apply_checksum_results(App& app);

}  // namespace harvel::app::checksum
