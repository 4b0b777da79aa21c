#include "model/feeds/feed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "ipc/data_dir.h"
#include "json/record_writer.h"
#include "model/store/unreadable.h"

namespace harvel::model::rss {

namespace {

constexpr std::size_t read_chunk = 64 * 1024;

// The file's bytes; none for any failure (a folder in its place included),
// with `missing` set when there is simply no file, so that only a file
// that was read can be set aside as unreadable.
std::optional<std::string> read_bytes(const std::filesystem::path& file, bool& missing) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    missing = descriptor < 0 && errno == ENOENT;
    if (descriptor < 0) return std::nullopt;
    std::string bytes;
    char chunk[read_chunk];
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return bytes;
}

// Files from before `good` was kept: a feed fetched without an error, or
// one that saw articles, had a good fetch.
void repair(Store& store) {
    for (Feed& feed : store.feeds) {
        if (!feed.good && feed.fetched && (!feed.error || !feed.seen.empty())) feed.good = true;
    }
    std::uint64_t highest = 0;
    for (const Feed& feed : store.feeds) highest = std::max(highest, feed.id);
    for (const Rule& rule : store.rules) highest = std::max(highest, rule.id);
    // An id at the top of the range leaves the counter there: it cannot
    // stand above it.
    const std::uint64_t above = highest == UINT64_MAX ? highest : highest + 1;
    store.next_id = std::max({store.next_id, above, std::uint64_t{1}});
    store.minutes = std::max(store.minutes, least_fetch_minutes);
}

}  // namespace

Store Store::empty() {
    Store store;
    store.next_id = 1;
    return store;
}

json::JsonRead<Store> read_store(std::string_view text) { return json::read_record<Store>(text); }

std::filesystem::path bad_store_path(const std::filesystem::path& file, std::int64_t seconds) {
    std::filesystem::path aside = file;
    aside += ".bad-" + std::to_string(std::max<std::int64_t>(seconds, 0));
    return aside;
}

Store load(const std::filesystem::path& file) {
    bool missing = false;
    const auto bytes = read_bytes(file, missing);
    if (!bytes) {
        // A file that is there but did not read may still hold the user's
        // feeds: it is never written over by the empty store.
        if (!missing) model::store::mark_unreadable_at_start(file);
        return Store::empty();
    }
    auto store = read_store(*bytes);
    if (store) {
        repair(*store);
        return std::move(*store);
    }
    // The empty store takes its place only once the user makes it hold
    // something.
    (void)set_aside(file);
    model::store::mark_unreadable_at_start(file);
    return Store::empty();
}

bool set_aside(const std::filesystem::path& file) {
    // Under a name of its own, never over an earlier one.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, bad_store_path(file, now).c_str(), RENAME_NOREPLACE) == 0 ||
           errno == ENOENT;
}

bool keeps_unread_file(const std::filesystem::path& file, const Store& store) {
    return model::store::unreadable_at_start(file) && store_to_json(store) == store_to_json(Store::empty());
}

std::optional<std::filesystem::path> rss_path() {
    const auto folder = ipc::data_dir();
    if (!folder) return std::nullopt;
    return *folder / "rss.json";
}

std::expected<std::string, std::string> store_to_json(const Store& store) {
    return json::write_indented_record(store);
}

}  // namespace harvel::model::rss
