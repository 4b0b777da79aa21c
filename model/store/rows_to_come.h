#pragma once
// The rows of a long list read after the window has opened: the start
// reads the first rows and keeps the file mapped with the places of the
// others, which a job reads in runs and hands to the list. Until a row has
// arrived its text is what a save writes at its place, so a save made
// meanwhile keeps every row of the file.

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
    RowsToCome(std::filesystem::path path, detail::MappedText text, std::vector<detail::TextSpan> spans);

    std::size_t size() const { return spans_.size(); }

    // Rows [from, to), on a few threads; any thread may call it.
    ArrivedRows read(std::size_t from, std::size_t to) const;

    // Rows [from, size()) as they stand in the file, placed after the row
    // with `after_id` (first of all when none).
    std::vector<KeptRow> as_kept(std::size_t from, std::optional<std::uint64_t> after_id) const;

private:
    std::optional<std::filesystem::path> keep_copy() const;

    std::filesystem::path path_;
    detail::MappedText text_;
    mutable std::mutex copy_lock_;
    mutable std::optional<std::optional<std::filesystem::path>> copy_;  // made once
    std::vector<detail::TextSpan> spans_;
};

// What reading the rows that arrived set aside, told as the start tells
// it; none when every row read.
std::optional<std::string> arrival_report(const std::filesystem::path& path,
                                          const std::optional<std::string>& first_fault, std::size_t refused,
                                          std::size_t left_out, const std::optional<std::filesystem::path>& copy);

}  // namespace harvel::model::store
