/*
 * Builds long lists without randomness: addresses, paths, sizes and log lines are computed from
 * each row's id, counted from 1. The list builder takes its rows from the row builder, then marks
 * some as downloading and adds the queues and the next id.
 */
#include "bench/support/generated_rows.h"

#include <string>

#include "engine/hash.h"

namespace harvel::bench {

std::vector<model::Item> generated_rows(std::uint64_t count, int log_lines) {
    std::vector<model::Item> rows;
    rows.reserve(count);
    // Parsed once, outside the loop, and given to every row; a SHA-256 digest is 64 hex digits.
    auto digest = engine::Hash::parse("sha256:" + std::string(64, 'a'));
    for (std::uint64_t id = 1; id <= count; ++id) {
        auto url = engine::Url::parse("https://mirror-" + std::to_string(id % 97) + ".example.org/releases/v" +
                                      std::to_string(id) + "/package-" + std::to_string(id) + ".tar.gz?token=abc" +
                                      std::to_string(id));
        model::Item row = model::Item::create(id, *url, "/home/user/Downloads/Compressed/package-" + std::to_string(id) + ".tar.gz", {});
        // A quarter counts as downloaded: row 3 has 12288 bytes, 3072 of them done.
        row.size = id * 4096;
        row.downloaded = id * 1024;
        row.checksum = digest;
        for (int line = 0; line < log_lines; ++line) {
            row.log.push_back({1700000000 + static_cast<std::int64_t>(id) + line,
                               "connection " + std::to_string(line) + " took bytes from 0 to " + std::to_string(id * line)});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

model::store::LoadedList generated_list(std::uint64_t count, std::uint64_t running) {
    model::store::LoadedList list;
    list.rows = generated_rows(count, 2);
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        // Marks every (count / running)th row from the first: 10,000 and 8 give rows 0, 1250, up
        // to 8750. `running` must lie between 1 and `count`.
        if (i % (count / running) == 0) list.rows[i].status = model::Status::Downloading;
    }
    // The rows hold ids 1 to `count`, so this is the first free one.
    list.next_id = count + 1;
    list.queues = model::builtin_queues();
    return list;
}

}  // namespace harvel::bench
