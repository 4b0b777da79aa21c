#include "model/store/unsaved_rows.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "i18n/atomic_save.h"
#include "model/store/list_paths.h"
#include "model/store/detail/mapped_text.h"
#include "model/store/list_pieces.h"
#include "model/store/loaded_rows.h"

namespace harvel::model::store {

std::expected<std::filesystem::path, i18n::IoError> write_unsaved_rows(const std::filesystem::path& list,
                                                                       std::uint64_t next_id,
                                                                       std::span<const Item> rows,
                                                                       std::span<const KeptRow> kept_rows) {
    auto text = rows_text(next_id, rows, kept_rows);
    if (!text) return std::unexpected(i18n::IoError{std::make_error_code(std::errc::illegal_byte_sequence), text.error()});
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::filesystem::path target = unsaved_rows_path(list, seconds);
    if (auto written = i18n::atomic_write_with(i18n::FileAccess::Private, target, *text); !written) {
        return std::unexpected(written.error());
    }
    return target;
}

std::vector<std::filesystem::path> unsaved_rows_files(const std::filesystem::path& list) {
    const std::string prefix = list.stem().string() + ".unsaved-";
    std::vector<std::pair<std::int64_t, std::filesystem::path>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(list.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".json")) continue;
        const std::string seconds = name.substr(prefix.size(), name.size() - prefix.size() - 5);
        if (seconds.empty() || !std::ranges::all_of(seconds, [](char c) { return c >= '0' && c <= '9'; })) continue;
        found.emplace_back(std::stoll(seconds), entry.path());
    }
    std::ranges::sort(found);
    std::vector<std::filesystem::path> paths;
    for (auto& [seconds, path] : found) paths.push_back(std::move(path));
    return paths;
}

std::expected<UnsavedRows, std::string> read_unsaved_rows(const std::filesystem::path& path, Settings& settings) {
    auto bytes = detail::map_whole_file(path);
    if (!bytes) return std::unexpected(std::error_code(bytes.error(), std::generic_category()).message());
    auto read = read_list_parts(bytes->text());
    if (!read) return std::unexpected(read.error());
    UnsavedRows unsaved{read->list.next_id, std::move(read->list.rows)};
    adjust_loaded_rows(unsaved.rows, settings);
    return unsaved;
}

std::size_t merge_unsaved_rows(std::vector<Item>& rows, std::uint64_t& next_id, UnsavedRows brought) {
    const std::size_t count = brought.rows.size();
    for (Item& row : brought.rows) {
        auto same = std::ranges::find_if(rows, [&](const Item& held) { return held.id == row.id; });
        next_id = std::max(next_id, row.id + 1);
        if (same != rows.end()) {
            *same = std::move(row);
        } else {
            rows.push_back(std::move(row));
        }
    }
    next_id = std::max(next_id, brought.next_id);
    return count;
}

}  // namespace harvel::model::store
