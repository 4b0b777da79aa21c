#include "model/feeds/feed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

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
    if (store) return std::move(*store);
    std::error_code ignored;
    std::filesystem::path aside = file;
    aside.replace_extension("json.bad");
    std::filesystem::rename(file, aside, ignored);
    return Store::empty();
}

}  // namespace harvel::model::rss
