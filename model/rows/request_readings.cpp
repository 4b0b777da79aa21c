#include "model/rows/request_readings.h"

#include <algorithm>

#include "engine/http/retry_rules.h"
#include "engine/naming/unicode_text.h"
#include "model/categories/category_by_name.h"
#include "model/categories/category_tables.h"
#include "model/rows/torrent_links.h"

namespace harvel::model {

namespace {

bool is_contained_absolute(const std::filesystem::path& path) {
    if (!path.is_absolute()) return false;
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

std::optional<engine::Url> read_request_address(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto parsed = engine::Url::parse(engine::trim_white_space(*text));
    if (!parsed || !engine::is_supported_url(*parsed)) return std::nullopt;
    return std::move(*parsed);
}

std::optional<engine::Url> read_final_address(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto parsed = engine::Url::parse(*text);
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

bool final_address_is_torrent(const std::optional<engine::Url>& final_address, const ipc::IpcRequest& request) {
    return final_address && is_torrent_link(*final_address, request.name, request.mime);
}

std::optional<Category> read_request_category(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return category_by_name(category_keys(), *text);
}

std::optional<std::size_t> read_request_queue(const std::optional<std::string>& text,
                                              std::span<const Queue> queues) {
    if (!text) return std::nullopt;
    const auto found = std::find_if(queues.begin(), queues.end(), [&](const Queue& queue) { return queue.name == *text; });
    if (found == queues.end()) return std::nullopt;
    return static_cast<std::size_t>(found - queues.begin());
}

std::filesystem::path read_request_folder(const std::optional<std::string>& dir, const Category& category,
                                          const std::filesystem::path& default_folder,
                                          std::span<const CategoryDir> category_dirs) {
    if (dir) {
        std::filesystem::path folder(*dir);
        if (is_contained_absolute(folder)) return folder;
    }
    return category_folder(category, default_folder, category_dirs);
}

}  // namespace harvel::model
