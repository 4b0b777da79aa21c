// The lists' fixed orders; see sort_orders.h.

#include "ui/dialog_tables/sort_orders.h"

#include <algorithm>
#include <compare>
#include <numeric>

#include "engine/naming/unicode_text.h"
#include "ipc/browsers/browser_programs.h"

namespace harvel::ui::dialog_tables {

namespace {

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
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

namespace torrentdlg {

bool file_tree_before(const model::FileTree& tree, std::size_t a, std::size_t b) {
    const model::FileNode& na = tree[a];
    const model::FileNode& nb = tree[b];
    if (na.kind != nb.kind) return na.kind == model::FileNodeKind::Folder;
    // std::string compares through char_traits<char>, which is memcmp:
    // unsigned bytes, a proper prefix first.
    return engine::unicode_lower(na.name) < engine::unicode_lower(nb.name);
}

void sort_file_tree(model::FileTree& tree) {
    for (model::FileNode& node : tree) {
        if (node.children.size() < 2) continue;
        // Lower-case each name once per folder, not once per comparison.
        struct Entry {
            model::FileNodeKind kind;
            std::string lower;
            std::size_t index;
        };
        std::vector<Entry> entries;
        entries.reserve(node.children.size());
        for (std::size_t child : node.children) {
            entries.push_back({tree[child].kind, engine::unicode_lower(tree[child].name), child});
        }
        std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) {
            if (a.kind != b.kind) return a.kind == model::FileNodeKind::Folder;
            return a.lower < b.lower;
        });
        for (std::size_t i = 0; i < entries.size(); ++i) node.children[i] = entries[i].index;
    }
}

}  // namespace torrentdlg

std::vector<std::size_t> connection_order(std::span<const std::uint32_t> numbers) {
    return by_number(numbers);
}

bool download_row_before(const DownloadSortKey& a, const DownloadSortKey& b, SortDirection direction) {
    const auto ascending = [](const DownloadSortKey& x, const DownloadSortKey& y) {
        const std::strong_ordering by_number = std::strong_order(x.number, y.number);
        if (by_number != 0) return by_number < 0;
        return x.text < y.text;
    };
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
        return ipc::browser_table_position(name).value_or(SIZE_MAX);
    };
    std::ranges::stable_sort(names, [&](const std::string& a, const std::string& b) { return place(a) < place(b); });
}

bool theme_path_before(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> pa = components(a);
    const std::vector<std::string_view> pb = components(b);
    return std::ranges::lexicographical_compare(pa, pb);
}

void sort_theme_paths(std::vector<std::string>& paths) {
    std::ranges::stable_sort(paths, [](const std::string& a, const std::string& b) { return theme_path_before(a, b); });
}

std::vector<std::size_t> archive_part_order(std::span<const std::uint32_t> part_numbers) {
    return by_number(part_numbers);
}

}  // namespace harvel::ui::dialog_tables
