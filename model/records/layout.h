#pragma once
// The download list's column arrangement as the list file keeps it, the
// arrangement a new list starts with, and what a stored one becomes when
// the list takes it at start: older layouts gain the columns added since,
// and a layout that does not name every column once is refused whole.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/container_sinks.h"
#include "json/record_sink.h"

namespace harvel::model {

// Column numbers, as `order` and `sort` name them and the other arrays are
// indexed.
inline constexpr std::size_t column_count = 13;
inline constexpr std::uint64_t file_name_column = 0;
inline constexpr std::uint64_t status_column = 3;

// The columns' English titles by number ("Q" is the queue), translated with
// the context "column" where they are shown.
inline constexpr std::array<std::string_view, column_count> column_titles{
    "File Name",   "Q",     "Size",   "Status", "Time left",   "Transfer rate", "Last Try Date",
    "Description", "Added", "Source", "Peers",  "Share ratio", "Upload speed"};

// The sort column, and true for the direction a first click gives.
using ColumnSort = std::tuple<std::uint64_t, bool>;

struct Layout {
    std::vector<std::uint64_t> order;  // left to right
    std::vector<float> widths;          // by column number; not finite is stored as null
    std::vector<bool> visible;          // by column number
    std::optional<ColumnSort> sort;
    std::optional<bool> status_fits;  // whether "Status" stays wide enough for its texts

    bool operator==(const Layout&) const = default;
};

// Every column shown, no sort, "Status" kept wide.
Layout default_layout();

// The layout the list takes from a stored one, or the default when the
// stored order does not hold every column exactly once.
Layout apply_layout(const Layout& stored);

// The sort after a click on a column's header: that column ascending, then
// descending, then no sort.
std::optional<ColumnSort> next_sort(const std::optional<ColumnSort>& sort, std::uint64_t column);

// A width as stored: null reads as not finite, which applying the layout
// turns into the column's default width.
json::JsonRead<std::vector<float>> read_widths(const json::JsonNode& node);

}  // namespace harvel::model

namespace harvel::json {

template <>
struct RecordFields<model::Layout> {
    using R = model::Layout;
    static constexpr std::string_view name = "Layout";
    static constexpr std::tuple fields{required_field<&R::order>("order"),
                                       hooked_field<&R::widths, &model::read_widths>("widths", true),
                                       required_field<&R::visible>("visible"), undefaulted_field<&R::sort>("sort"),
                                       field<&R::status_fits>("status_fits")};
};

}  // namespace harvel::json
