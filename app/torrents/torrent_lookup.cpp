/*
 * Turns a LookupSource into .torrent bytes or a magnet link, then hands the text back or has the
 * session list its files. Both start functions spawn a detached coroutine, so the answer comes
 * only through the slot, filled once when the task reaches its end. Both tasks go through
 * read_source, which settles in one place what a text is taken for. A failed read puts its error
 * text in the slot and skips the listing.
 */
#include "app/torrents/torrent_lookup.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "app/errors/error_sentences.h"
#include "app/tasks/capped_fetch.h"
#include "app/tasks/session_listing.h"
#include "engine/async/blocking_pool.h"
#include "engine/url.h"
#include "i18n/tr.h"
#include "torrent/intake/list_limit.h"
#include "torrent/intake/magnet_text.h"
#include "torrent/intake/torrent_file_read.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/torrent_error.h"

namespace harvel::app {
namespace {

using Read = std::expected<torrent::TorrentSource, std::string>;

// A path as a browser or a shell may hand it over: in double quotes.
std::filesystem::path unquoted_path(const std::string& text) {
    // The size check keeps a lone quote, which is both front and back, from being stripped. For
    // the five characters "a b" in quotes, substr(1, 3) leaves a b.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// The order decides the meaning: bytes are never looked at as text, then magnet, then web address,
// and whatever is left is taken as a path. The flag in the result is true only for a magnet.
asio::awaitable<Read> read_source(LookupSource source) {
    if (source.is_bytes) co_return torrent::TorrentSource{std::move(source.text), false};
    if (auto magnet = torrent::magnet_from_text(source.text)) co_return torrent::TorrentSource{std::move(*magnet), true};
    if (is_fetched_address(source.text)) {
        // Dereferenced unchecked because is_fetched_address has just parsed the same text.
        auto address = *engine::Url::parse(source.text);
        // Named first: g++ 12 frees a temporary awaited in place twice.
        auto fetch = fetch_torrent_file(std::move(source.fetch.first), std::move(source.fetch.second), std::move(address));
        TorrentFetch fetched = co_await std::move(fetch);
        if (auto* error = std::get_if<std::string>(&fetched)) co_return std::unexpected(std::move(*error));
        auto& bytes = std::get<std::vector<std::uint8_t>>(fetched);
        co_return torrent::TorrentSource{std::string(bytes.begin(), bytes.end()), false};
    }
    // The disk read runs on the blocking pool, so a slow disk does not hold up the executor's
    // other coroutines.
    auto reading = [path = unquoted_path(source.text)] { return torrent::read_torrent_file(path); };
    auto read = co_await engine::run_blocking(std::move(reading));
    if (!read) co_return std::unexpected(errors::tidy_os_error(read.error().text));
    co_return torrent::TorrentSource{std::move(*read), false};
}

asio::awaitable<void> lookup_task(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                                  LookupSource source, std::shared_ptr<TorrentLookupSlot> slot, WakeFunction wake) {
    auto reading = read_source(std::move(source));
    auto read = co_await std::move(reading);
    if (!read) {
        slot->fill_and_wake(std::unexpected(std::move(read.error())), wake);
        co_return;
    }
    auto listing = list_in_session(std::move(handles), std::move(listed), std::move(*read), torrent::torrent_list_limit());
    slot->fill_and_wake(co_await std::move(listing), wake);
}

asio::awaitable<void> read_task(LookupSource source, std::shared_ptr<TorrentBytesSlot> slot, WakeFunction wake) {
    auto reading = read_source(std::move(source));
    auto read = co_await std::move(reading);
    if (!read) {
        slot->fill_and_wake(std::unexpected(std::move(read.error())), wake);
        co_return;
    }
    slot->fill_and_wake(std::move(read->text), wake);
}

}  // namespace

// Text that does not parse, or has another scheme, gives false, and read_source then treats it as
// a path.
bool is_fetched_address(const std::string& text) {
    const auto address = engine::Url::parse(text);
    if (!address) return false;
    const std::string& scheme = address->scheme();
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ftps" || scheme == "ftpes";
}

void start_torrent_read(const asio::any_io_executor& executor, LookupSource source,
                        std::shared_ptr<TorrentBytesSlot> slot, WakeFunction wake) {
    asio::co_spawn(executor, read_task(std::move(source), std::move(slot), std::move(wake)), asio::detached);
}

bool is_magnet_source(const LookupSource& source) {
    return !source.is_bytes && torrent::magnet_from_text(source.text).has_value();
}

void start_torrent_lookup(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                          LookupSource source, std::shared_ptr<TorrentLookupSlot> slot, WakeFunction wake) {
    // Copied out before the call: arguments are evaluated in no fixed order, so handles could
    // already be moved from, and null, when its executor was read.
    const asio::any_io_executor executor = handles->executor;
    asio::co_spawn(executor,
                   lookup_task(std::move(handles), std::move(listed), std::move(source), std::move(slot),
                               std::move(wake)),
                   asio::detached);
}

}  // namespace harvel::app
