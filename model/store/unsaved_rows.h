#pragma once
// When the last list could not be saved (a full disk, a folder that went
// read-only), its rows are written beside the list file in a file of their
// own, which is smaller than the list and may still fit; it reads as a list
// file, so putting it in the list's place brings the rows back.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "i18n/io_error.h"
#include "model/records/item.h"
#include "model/store/list_file.h"

namespace harvel::model::store {

// The file written (private, through the atomic save, so a failed write
// leaves nothing behind), or why it could not be.
std::expected<std::filesystem::path, i18n::IoError> write_unsaved_rows(const std::filesystem::path& list,
                                                                       std::uint64_t next_id,
                                                                       std::span<const Item> rows,
                                                                       std::span<const KeptRow> kept_rows);

}  // namespace harvel::model::store
