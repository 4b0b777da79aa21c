#pragma once
// The rows of a long list read after the window has opened: the start
// reads the first rows and keeps the file mapped with where the others
// stand, which a job finds, reads in runs and hands to the list. Until a row has
// arrived its text is what a save writes at its place, so a save made
// meanwhile keeps every row of the file.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/records/item.h"
#include "model/store/detail/item_spans.h"
#include "model/store/detail/mapped_text.h"
#include "model/store/list_file.h"
#include "model/store/loaded_rows.h"

namespace harvel::model::store {

// One run of rows read, in the file's order.
struct ArrivedRows {
    std::vector<Item> rows;  // adjusted as the start adjusts its rows
    // A row this version refuses, kept as its text before `rows[before]`
    // (after the last row when `before` is the count).
    struct Refused {
        std::size_t before = 0;
        std::string text;
    };
    std::vector<Refused> refused;
    std::optional<std::string> first_fault;  // a refused row's, with its line and column
    // Rows that are no JSON at all: they cannot be written back, so they
    // are left out, after a copy of the file was kept (its name, when made).
    std::size_t left_out = 0;
    std::optional<std::filesystem::path> copy;
    std::vector<AddressLogin> logins;
};

class RowsToCome {
public:
    RowsToCome(std::filesystem::path path, detail::MappedText text, RowsLeft rows);

    // Finds the rows' places where they are still unscanned, once, on the
    // one thread that reads them; the number of rows to come.
    std::size_t scan() const;
    // About the number of rows to come, before `scan` has found them.
    std::size_t estimated_size() const { return estimate_; }

    // Rows [from, to) of those `scan` found, on a few threads.
    ArrivedRows read(std::size_t from, std::size_t to) const;

    // Rows [from, end) as they stand in the file, placed after the row with
    // `after_id` (first of all when none); any thread may call it. Before
    // `scan` has found them the rows are one text, as the file holds them.
    std::vector<KeptRow> as_kept(std::size_t from, std::optional<std::uint64_t> after_id) const;

private:
    std::optional<std::filesystem::path> keep_copy() const;

    std::filesystem::path path_;
    detail::MappedText text_;
    mutable std::mutex copy_lock_;
    mutable std::optional<std::optional<std::filesystem::path>> copy_;  // made once
    std::optional<detail::TextSpan> unscanned_;
    std::size_t estimate_ = 0;
    mutable std::vector<detail::TextSpan> spans_;  // set once, before `scanned_`
    mutable std::atomic<bool> scanned_ = false;
};

// What reading the rows that arrived set aside, told as the start tells
// it; none when every row read.
std::optional<std::string> arrival_report(const std::filesystem::path& path,
                                          const std::optional<std::string>& first_fault, std::size_t refused,
                                          std::size_t left_out, const std::optional<std::filesystem::path>& copy);

}  // namespace harvel::model::store
