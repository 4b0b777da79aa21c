/*
 * Saves the rows of a list that could not be written into a file of their own, and brings them
 * back into a list. The writer turns the rows into list text and stores it beside the list under a
 * name that carries the time in seconds. The finder recognises such files by that name and sorts
 * them by the time, the reader passes one through the list reader, and the merge fits its rows in
 * by id. The functions share no state in memory, so the file name is what ties writer and finder
 * together.
 */
#include "model/store/unsaved_rows.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <system_error>
#include <unordered_map>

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
    // Rows that cannot be made into text are reported as an I/O error too, so callers have a
    // single error type to handle; the text's own message goes along.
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

std::vector<std::filesystem::path> unsaved_rows_files(const std::filesystem::path& list,
                                                      std::vector<std::filesystem::path>* strays) {
    const std::string prefix = list.stem().string() + ".unsaved-";
    std::vector<std::pair<std::int64_t, std::filesystem::path>> found;
    // With an error code the constructor gives the end iterator for a folder that cannot be
    // opened, so the result is then empty.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(list.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".json")) continue;
        // The 5 is the length of ".json": "a.unsaved-1700.json" has 19 characters and a prefix of
        // 10, which leaves the 4 of "1700". The prefix ends in a dash, which ".json" lacks, so the
        // two cannot overlap and the subtraction cannot wrap.
        const std::string seconds = name.substr(prefix.size(), name.size() - prefix.size() - 5);
        if (seconds.empty() || !std::ranges::all_of(seconds, [](char c) { return c >= '0' && c <= '9'; })) continue;
        std::int64_t when = 0;
        const auto [end, fault] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), when);
        // With digits alone left, the conversion fails just for a number too large for 64 bits,
        // and that file is a stray.
        if (fault == std::errc{} && end == seconds.data() + seconds.size()) {
            found.emplace_back(when, entry.path());
        } else if (strays != nullptr) {
            strays->push_back(entry.path());
        }
    }
    // Pairs sort by the number first, so 999 comes before 1000, which an order by name would
    // reverse.
    std::ranges::sort(found);
    std::vector<std::filesystem::path> paths;
    for (auto& [seconds, path] : found) paths.push_back(std::move(path));
    return paths;
}

std::filesystem::path set_aside_unsaved_rows(const std::filesystem::path& file) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = file;
    // Appended to the whole name, the ending is no longer ".json", so unsaved_rows_files passes
    // the file over.
    aside += ".set-aside-" + std::to_string(seconds) + ".bak";
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    return error ? file : aside;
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
    // Raised above all brought ids before any fresh id is given out. With next_id 5 and brought
    // ids 3 and 8 it becomes 9, so a clashing 3 is renumbered 9 and cannot collide with the 8
    // still to come.
    for (const Item& row : brought.rows) next_id = std::max(next_id, row.id + 1);
    next_id = std::max(next_id, brought.next_id);
    // Positions are kept rather than pointers, because push_back below may move the rows.
    std::unordered_map<std::uint64_t, std::size_t> held_at;
    held_at.reserve(rows.size());
    for (std::size_t at = 0; at < rows.size(); ++at) held_at.emplace(rows[at].id, at);
    for (Item& row : brought.rows) {
        const auto held = held_at.find(row.id);
        if (held == held_at.end()) {
            held_at.emplace(row.id, rows.size());
            rows.push_back(std::move(row));
        } else if (Item& same = rows[held->second]; same.url == row.url && same.dest == row.dest) {
            same = std::move(row);
        } else {
            row.id = next_id++;
            held_at.emplace(row.id, rows.size());
            rows.push_back(std::move(row));
        }
    }
    return count;
}

}  // namespace harvel::model::store
