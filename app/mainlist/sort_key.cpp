/*
 * Turns each row into a key for the chosen column and sorts the rows of a view by it. The rows are
 * filtered first, then keyed once each with the help of a map from row to queue place, and the
 * sorted pointers are written back over the filtered list. Those pointers lead into the caller's
 * items, so they hold only until that list is changed or reallocated.
 */
#include "app/mainlist/sort_key.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <ctime>
#include <limits>

#include "app/core/row_texts.h"
#include "model/display_texts.h"
#include "model/rows/view_rows.h"

namespace harvel::app::mainlist {
namespace {

// Works byte by byte, so letters that take several bytes in UTF-8 are not folded. The unsigned
// char matters: std::tolower is undefined for negative values.
std::string lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A stored local time as seconds since 1970; 0 when it can't be read.
double last_try_seconds(const std::optional<std::string>& stored) {
    if (!stored) return 0;
    const auto when = model::parse_log_timestamp(*stored);
    if (!when) return 0;
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    fields.tm_year = when->year - 1900;
    fields.tm_mon = when->month - 1;
    fields.tm_mday = when->day;
    fields.tm_hour = when->hour;
    fields.tm_min = when->minute;
    fields.tm_sec = when->second;
    // A negative value lets mktime work out whether summer time applied at that moment.
    fields.tm_isdst = -1;
    const std::time_t moment = std::mktime(&fields);
    return moment == static_cast<std::time_t>(-1) ? 0 : static_cast<double>(moment);
}

}  // namespace

SortKey row_sort_key(const model::Item& row, std::uint64_t column, std::uint64_t queue) {
    switch (column) {
        case 0: return {.number = 0, .text = lower(row.file_name)};
        case 1: return {.number = static_cast<double>(queue), .text = {}};
        case 2: return {.number = static_cast<double>(row.size.value_or(0)), .text = {}};
        case 3:
            // A finished row has the fixed key 2, whatever its live progress; an unfinished one
            // without live progress has 0.
            if (row.status == model::Status::Complete) return {.number = 2, .text = {}};
            return {.number = item_has_live_progress(row).value_or(0), .text = {}};
        case 4: {
            // With the size unknown, the time left is unknown too: the largest double puts the row
            // last when ascending.
            if (!row.size) return {.number = std::numeric_limits<double>::max(), .text = {}};
            // The counts are unsigned, so a row that has downloaded more than its size must be
            // caught here, or the subtraction would wrap to a huge number.
            const double left = row.downloaded >= *row.size ? 0 : static_cast<double>(*row.size - row.downloaded);
            const RowLive live = row_live(row);
            // At least one byte per second is assumed, which avoids dividing by zero. With
            // 5,000,000 bytes left, a row at 1,000,000 per second gets 5 and an idle one
            // 5,000,000, so idle rows fall behind and sort by what remains.
            const double speed = live.transfer ? std::max(live.speed, 1.0) : 1.0;
            return {.number = left / speed, .text = {}};
        }
        case 5: {
            const RowLive live = row_live(row);
            return {.number = live.transfer ? live.speed : 0, .text = {}};
        }
        case 6: return {.number = last_try_seconds(row.last_try), .text = {}};
        case 7: return {.number = 0, .text = lower(row.description)};
        case 8: return {.number = static_cast<double>(row.id), .text = {}};
        case 9: return {.number = row.torrent ? 1.0 : 0.0, .text = {}};
        case 11:
            // Nothing downloaded gives 0 instead of a division by zero; otherwise 300 uploaded
            // over 200 downloaded gives 1.5.
            if (!row.torrent || row.downloaded == 0) return {.number = 0, .text = {}};
            return {.number = static_cast<double>(row.torrent->uploaded) / static_cast<double>(row.downloaded),
                    .text = {}};
        case 10: return {.number = row.torrent ? static_cast<double>(row_live(row).peers) : 0, .text = {}};
        case 12: return {.number = row.torrent ? row_live(row).upload_speed : 0, .text = {}};
        default: return {};
    }
}

bool sort_key_less(const SortKey& a, const SortKey& b) {
    // A plain < would make NaN equivalent to every number, breaking the consistent ordering the
    // sort requires.
    const std::strong_ordering numbers = std::strong_order(a.number, b.number);
    if (numbers != 0) return numbers < 0;
    // std::string compares its bytes as unsigned chars, the shorter prefix first.
    return a.text < b.text;
}

std::unordered_map<std::uint64_t, std::uint64_t> queue_places(std::span<const model::Queue> queues) {
    std::unordered_map<std::uint64_t, std::uint64_t> places;
    for (std::size_t place = 0; place < queues.size(); ++place) {
        // try_emplace leaves an existing entry alone, so a row listed in queues 0 and 2 keeps
        // place 0.
        for (const std::uint64_t id : queues[place].items) places.try_emplace(id, place);
    }
    return places;
}

std::vector<const model::Item*> display_order(std::span<const model::Item> items, const model::View& view,
                                              const std::vector<model::Queue>& queues,
                                              const std::optional<model::ColumnSort>& sort) {
    std::vector<const model::Item*> rows;
    rows.reserve(items.size());
    for (const model::Item& item : items) {
        if (model::view_shows(view, item, queues)) rows.push_back(&item);
    }
    if (!sort) return rows;
    const auto [column, ascending] = *sort;
    const auto places = queue_places(queues);
    struct Keyed {
        SortKey key;
        const model::Item* row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const model::Item* row : rows) {
        const auto place = places.find(row->id);
        // A row in no queue sorts after every queue's members.
        const std::uint64_t queue = place == places.end() ? queues.size() : place->second;
        keyed.push_back({row_sort_key(*row, column, queue), row});
    }
    std::ranges::stable_sort(keyed, [ascending](const Keyed& a, const Keyed& b) {
        // Descending swaps the arguments rather than negating the result: a negated test would be
        // true for equal keys, which the sort does not allow.
        return ascending ? sort_key_less(a.key, b.key) : sort_key_less(b.key, a.key);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) rows[i] = keyed[i].row;
    return rows;
}

}  // namespace harvel::app::mainlist
