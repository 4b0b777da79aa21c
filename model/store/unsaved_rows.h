#pragma once
// When the last list could not be saved (a full disk, a folder that went
// read-only), its rows are written beside the list file in a file of their
// own, which is smaller than the list and may still fit; it reads as a list
// file, so putting it in the list's place brings the rows back.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "i18n/io_error.h"
#include "model/records/item.h"
#include "model/settings/settings.h"
#include "model/store/list_file.h"

namespace harvel::model::store {

// The file written (private, through the atomic save, so a failed write
// leaves nothing behind), or why it could not be.
std::expected<std::filesystem::path, i18n::IoError> write_unsaved_rows(const std::filesystem::path& list,
                                                                       std::uint64_t next_id,
                                                                       std::span<const Item> rows,
                                                                       std::span<const KeptRow> kept_rows);

// The unsaved rows' files beside the list, oldest first. A file named so
// but not by this program (its time does not fit one) goes to `strays`.
std::vector<std::filesystem::path> unsaved_rows_files(const std::filesystem::path& list,
                                                      std::vector<std::filesystem::path>* strays = nullptr);

// Moves a file of unsaved rows that cannot be brought back out of the way
// of later starts (`{name}.set-aside-{seconds}.bak`), so that it is named
// once and never read again. Its new path; the old one when it could not
// be moved.
std::filesystem::path set_aside_unsaved_rows(const std::filesystem::path& file);

struct UnsavedRows {
    std::uint64_t next_id = 1;
    std::vector<Item> rows;
};

// A file of unsaved rows read as the list's rows are read at start (no row
// downloads, logins taken into `settings`); the reader's fault when it is
// no list.
std::expected<UnsavedRows, std::string> read_unsaved_rows(const std::filesystem::path& path, Settings& settings);

// The rows brought back into the list. A row whose id the list holds for
// the same download (address and file) takes that row's place: it is that
// row as the failed run left it. Where the id is another download's, the
// row is added under a fresh id, so that no row of the list is ever
// replaced by another. `next_id` ends above every id. The count brought
// back.
std::size_t merge_unsaved_rows(std::vector<Item>& rows, std::uint64_t& next_id, UnsavedRows brought);

}  // namespace harvel::model::store
