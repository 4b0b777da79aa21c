#pragma once
// The store of the list file: read once at start with recovery from a
// damaged or unreadable file, and saved by handing the list's bytes to the
// "list saver". Loading never fails; the worst case is an empty list with
// the default settings, and whatever loading had to set aside or replace
// is told once, by the route a failed save is told by.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "i18n/io_error.h"
#include "model/records/item.h"
#include "model/records/layout.h"
#include "model/records/queue.h"
#include "model/store/list_file.h"
#include "model/store/rows_to_come.h"
#include "model/store/saver.h"
#include "model/store/unsaved_rows.h"
#include "model/settings/settings.h"

namespace harvel::model::store {

struct LoadedList {
    std::uint64_t next_id = 1;
    std::vector<Item> rows;
    std::vector<KeptRow> kept_rows;
    std::optional<Layout> columns;  // none: the default layout
    Settings settings;
    std::vector<Queue> queues;
    // What the start kept aside or replaced; none when the file read whole.
    std::optional<std::string> report;
    // Files of rows a former run could not save, beside the list, oldest
    // first, with what each holds; a file that does not read holds none
    // and says why.
    struct Unsaved {
        std::filesystem::path path;
        std::expected<UnsavedRows, std::string> rows;
    };
    std::vector<Unsaved> unsaved;
    // The rows after `rows`, still to be read; none when every row was read.
    std::shared_ptr<const RowsToCome> rest;
};

// The list of this process's data folder; the defaults without one. Of a
// longer list read whole as it stands, only the first `first_rows` rows
// are read, the others left in `rest`; a list that needs more than its
// file (unsaved rows to merge back, a recovery) is read whole.
LoadedList load(std::size_t first_rows = every_row);
LoadedList load_from(const std::filesystem::path& path, std::size_t first_rows = every_row);

// Only the settings, of the list file or else of its backups, newest
// first; nothing is moved, marked or migrated. None when no file gives them.
std::optional<Settings> load_settings();
std::optional<Settings> load_settings_from(const std::filesystem::path& path);

// Hands the list's bytes to `saver` for the list file of this process's
// data folder. Success means handed over; the write's own result is the
// saver's outcome, also told to `done` once that write has ended; a failed
// hand-over tells `done` nothing. `first` runs on the saver's thread before
// the write (the files the list names). Fails without a data folder, for a
// file that could not be read at start, and when the list has no written
// form; then neither `first` nor `done` runs.
std::expected<void, i18n::IoError> save(Saver& saver, std::uint64_t next_id, std::span<const Item> rows,
                                        std::span<const KeptRow> kept_rows, const std::optional<Layout>& columns,
                                        const Settings& settings, std::span<const Queue> queues);
std::expected<void, i18n::IoError> save_to(Saver& saver, const std::optional<std::filesystem::path>& path,
                                           std::uint64_t next_id, std::span<const Item> rows,
                                           std::span<const KeptRow> kept_rows, const std::optional<Layout>& columns,
                                           const Settings& settings, std::span<const Queue> queues,
                                           std::vector<SaveDone> done = {}, std::vector<SaveFirst> first = {});

// The list saver of the application: `write_list` on a thread of that name.
std::shared_ptr<Saver> spawn_list_saver();

}  // namespace harvel::model::store
