#include "model/rows/row_readings.h"

#include <algorithm>
#include <system_error>

namespace harvel::model {

std::optional<RunFields> run_fields(std::span<const Item> list, std::uint64_t id) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const Item& row) { return row.id == id; });
    if (found == list.end()) return std::nullopt;
    return RunFields{found->url, found->own_login, *found->origin, found->own_limit, found->checksum, found->direct};
}

std::optional<std::string> page_address(const Item& row) {
    // A video or gallery job's address is the page it reads.
    const std::optional<std::string> chosen = [&]() -> std::optional<std::string> {
        if (row.video || row.gallery) return row.url.text();
        if (row.page) return row.page;
        if (row.origin->referer) return row.origin->referer;
        return row.referer;
    }();
    if (!chosen || chosen->empty()) return std::nullopt;
    return chosen;
}

std::string text_or_address(const std::optional<std::string>& text, const Item& row) {
    return text ? *text : row.url.text();
}

std::optional<std::filesystem::path> existing_file(const std::optional<std::filesystem::path>& path) {
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> parent_folder(const std::optional<std::filesystem::path>& path) {
    if (!path || !path->has_parent_path()) return std::nullopt;
    return path->parent_path();
}

std::optional<std::string> row_page(const Item* row) {
    if (!row) return std::nullopt;
    return page_address(*row);
}

}  // namespace harvel::model
