#pragma once
// The list file downloads.json as one record: the rows, the column layout,
// the settings and the queues. Its parts are read one by one, so a row or
// member this version refuses costs only itself: a refused row is kept as
// its text and written back unchanged (a newer version's row outlives this
// one), a refused member is left for the loader to replace. Only a text
// that is not JSON, or has no "next_id" or "items", gives no list at all.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records/item.h"
#include "model/records/layout.h"
#include "model/records/queue.h"
#include "model/settings/settings.h"
#include "model/settings/tolerant_settings.h"
#include "model/store/detail/rows_apart.h"

namespace harvel::model::store {

// The version this writer writes; a file below it is migrated on loading.
inline constexpr std::uint32_t list_version = 2;

// A row this version could not read, at its place: after the readable row
// with `after_id`, or first of all when none.
struct KeptRow {
    std::optional<std::uint64_t> after_id;
    std::string text;

    bool operator==(const KeptRow&) const = default;
};

struct ListFile {
    std::uint32_t version = 0;  // 0 when the file names none
    std::uint64_t next_id = 1;
    std::vector<Item> rows;
    std::vector<KeptRow> kept_rows;
    std::optional<Layout> columns;  // none: the list's default layout
    Settings settings;
    std::vector<Queue> queues;
};

// What reading had to leave out of a list that did read.
struct ListFaults {
    bool settings = false;  // refused whole: the loader takes them from elsewhere
    // Fields refused one by one, each replaced by the default so far; the
    // loader reads `settings_text` again over a backup's settings.
    std::vector<ReplacedSetting> settings_fields;
    std::string settings_text;
    json::TextPlace settings_start;
    bool queues = false;
    bool columns = false;
    bool version = false;
    // The first fault with its line and column, as a person finds it.
    std::optional<std::string> first;

    bool any() const { return first.has_value(); }
};

// The rows after the first ones, not read: their places in the file's
// order, or, for a list whose scan stopped after the first rows, the text
// they stand in, with about how many rows it holds.
struct RowsLeft {
    std::vector<detail::TextSpan> rows;
    std::optional<detail::TextSpan> unscanned;
    std::size_t estimate = 0;  // the rows `unscanned` holds, going by the first rows' length

    bool empty() const { return rows.empty() && !unscanned; }
};

struct ListRead {
    ListFile list;
    ListFaults faults;
    // The rows after the first `first_rows` asked for; empty when every row
    // was read.
    RowsLeft rest;
};

// Every row is read before the list is.
inline constexpr std::size_t every_row = static_cast<std::size_t>(-1);

// The text after one leading UTF-8 byte-order mark, when it has one.
std::string_view without_byte_order_mark(std::string_view bytes);

// Skips one leading byte-order mark. Fails, with the fault and its line and
// column, for a text that is not JSON, not a list file's object or array,
// or has no "next_id" or "items". Parts of `bytes` read and no longer
// needed go to `release`, when given; they must stay readable. Of a long
// list whose rows the quick scan finds, only the first `first_rows` are
// read; the others stand in `rest`, to be read later. The text they stand
// in is only scanned later, when the file is laid out as this writer lays
// it out: until then it is not checked.
std::expected<ListRead, std::string> read_list_parts(std::string_view bytes, const detail::TextRelease& release = {},
                                                     std::size_t first_rows = every_row);
std::optional<ListFile> read_list(std::string_view bytes);

// The file's text: version 2, two blanks of indent a level, no final line
// break. Private rows are left out; the kept rows stand at their places.
// Fails with the writer's words (a path that is not UTF-8).
std::expected<std::string, std::string> list_text(std::uint64_t next_id, std::span<const Item> rows,
                                                  std::span<const KeptRow> kept_rows,
                                                  const std::optional<Layout>& columns,
                                                  const Settings& settings, std::span<const Queue> queues);

}  // namespace harvel::model::store
