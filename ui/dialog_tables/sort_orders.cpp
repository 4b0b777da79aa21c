// The lists' fixed orders; see sort_orders.h.

#include "ui/dialog_tables/sort_orders.h"

#include <algorithm>
#include <compare>
#include <numeric>

#include "ipc/browsers/browser_programs.h"

namespace harvel::ui::dialog_tables {

namespace {

// Puts lists into their shown order in two ways: the connection, download and archive sorts return
// row indices and leave the caller's data in place, while browser names and theme paths are sorted
// in place. In an index result, position i holds the original index of the row shown there.
// Numbers 3, 1, 2 give 1, 2, 0.
std::vector<std::size_t> identity(std::size_t n) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    return order;
}

std::vector<std::size_t> by_number(std::span<const std::uint32_t> numbers) {
    std::vector<std::size_t> order = identity(numbers.size());
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
    return order;
}

// A path's components: the texts between separators, empty ones dropped.
std::vector<std::string_view> components(std::string_view path) {
    // The parts are views into `path`, so they are valid only as long as its text is.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        // A missing separator ends the part at the end of the path. "/a//b" gives "a" and "b": the
        // leading and doubled separators yield empty ranges, which are skipped.
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::vector<std::size_t> connection_order(std::span<const std::uint32_t> numbers) {
    return by_number(numbers);
}

bool download_row_before(const DownloadSortKey& a, const DownloadSortKey& b, SortDirection direction) {
    const auto ascending = [](const DownloadSortKey& x, const DownloadSortKey& y) {
        // The total order gives NaN a fixed place, where a plain < would break the strict ordering
        // the sort relies on. It also puts -0.0 before 0.0, so those two never reach the text.
        const std::strong_ordering by_number = std::strong_order(x.number, y.number);
        if (by_number != 0) return by_number < 0;
        return x.text < y.text;
    };
    // Descending swaps the arguments instead of negating the result: equal rows then compare false
    // both ways, as stable_sort requires, and keep their list order.
    return direction == SortDirection::Ascending ? ascending(a, b) : ascending(b, a);
}

std::vector<std::size_t> download_row_order(std::span<const DownloadSortKey> keys,
                                            std::optional<SortDirection> direction) {
    std::vector<std::size_t> order = identity(keys.size());
    if (!direction) return order;
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        return download_row_before(keys[a], keys[b], *direction);
    });
    return order;
}

void sort_browser_names(std::vector<std::string>& names) {
    const auto place = [](const std::string& name) {
        // Names the table does not know all share the last place, so the stable sort leaves them
        // behind the known ones in the order found.
        return ipc::browser_table_position(name).value_or(SIZE_MAX);
    };
    std::ranges::stable_sort(names, [&](const std::string& a, const std::string& b) { return place(a) < place(b); });
}

bool theme_path_before(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> pa = components(a);
    const std::vector<std::string_view> pb = components(b);
    // Comparing whole components puts "a/x" before "a-b/x", since "a" is a prefix of "a-b"; a byte
    // comparison would turn them round, as '-' sorts below '/'.
    return std::ranges::lexicographical_compare(pa, pb);
}

void sort_theme_paths(std::vector<std::string>& paths) {
    std::ranges::stable_sort(paths, [](const std::string& a, const std::string& b) { return theme_path_before(a, b); });
}

std::vector<std::size_t> archive_part_order(std::span<const std::uint32_t> part_numbers) {
    return by_number(part_numbers);
}

}  // namespace harvel::ui::dialog_tables
