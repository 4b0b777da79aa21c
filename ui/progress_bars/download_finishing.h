#pragma once
// The progress window's test for a running download that is finishing:
// its status says so, or every byte of a known, non-empty size is in and
// no connection is still being set up. The download list has a rule of its
// own for its rows (model::transfer_is_finishing); the two differ on
// purpose and each serves its own window.

#include "engine/download.h"

namespace harvel::ui::progress_bars {

// No snapshot: false.
bool download_finishing(const engine::DownloadSnapshot* snapshot);

}  // namespace harvel::ui::progress_bars
