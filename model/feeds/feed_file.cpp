#include "model/feeds/feed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "ipc/data_dir.h"
#include "json/record_writer.h"

namespace harvel::model::rss {

namespace {

constexpr std::size_t read_chunk = 64 * 1024;

// The file's bytes; none for any failure (a folder in its place included),
// so that only a file that was read can be set aside as unreadable.
std::optional<std::string> read_bytes(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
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

Store load(const std::filesystem::path& file) {
    const auto bytes = read_bytes(file);
    if (!bytes) return Store::empty();
    auto store = read_store(*bytes);
    if (store) {
        repair(*store);
        return std::move(*store);
    }
    std::error_code ignored;
    std::filesystem::path aside = file;
    aside.replace_extension("json.bad");
    std::filesystem::rename(file, aside, ignored);
    return Store::empty();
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
