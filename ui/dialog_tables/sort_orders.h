#pragma once
// The fixed orders lists are put in before they are shown: connection
// rows, download rows by their sort key, installed browsers by the
// built-in table, theme files by path, and the parts of one archive (the
// add-torrent tree's order is model/torrent_files/file_tree_order.h). Every sort is stable: entries an order does not
// separate keep the order they were collected in.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::ui::dialog_tables {

// Connection numbers, smallest first; the caller's rows follow the indices.
std::vector<std::size_t> connection_order(std::span<const std::uint32_t> numbers);

// A download row's key for the sort column.
struct DownloadSortKey {
    double number = 0;
    std::string text;
};
enum class SortDirection : std::uint8_t { Ascending, Descending };
// The number in IEEE total order, then the text's bytes; descending is the
// reversed comparison, so rows equal in both keep list order either way.
bool download_row_before(const DownloadSortKey& a, const DownloadSortKey& b, SortDirection direction);
// The row indices in shown order; with no sort column, list order.
std::vector<std::size_t> download_row_order(std::span<const DownloadSortKey> keys,
                                            std::optional<SortDirection> direction);

// Names in the built-in table's order (exact, case-sensitive); the rest
// after them in the order found.
void sort_browser_names(std::vector<std::string>& names);

// Theme files by path, component by component (separators not compared).
bool theme_path_before(std::string_view a, std::string_view b);
void sort_theme_paths(std::vector<std::string>& paths);

// Parts of one archive by part number, smallest first.
std::vector<std::size_t> archive_part_order(std::span<const std::uint32_t> part_numbers);

}  // namespace harvel::ui::dialog_tables
