#pragma once
// Small changes and tests of a row that the list, the progress window and
// the application share: the files a video or gallery job wrote, and
// whether a transfer is in its last phase (when no remaining time is
// shown).

#include <filesystem>
#include <span>

#include "engine/download.h"
#include "model/records/item.h"

namespace harvel::model {

// Appends each path the row does not list yet (paths compared component by
// component), in order; a row without a list gets one.
void add_written_files(Item& row, std::span<const std::filesystem::path> paths);

// Checking, joining or another final phase; or transferring with every byte
// of a known, non-zero size received and no part still short of its end.
bool transfer_is_finishing(const engine::DownloadSnapshot& snapshot);

}  // namespace harvel::model
