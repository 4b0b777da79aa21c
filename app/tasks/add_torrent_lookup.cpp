/*
 * Brings a magnet link, a web address or a file path to one TorrentSource, has the session list
 * it, and leaves the outcome in the slot. Control runs from start_add_torrent_lookup through the
 * task into look_up, which awaits ready_source and then the listing. A failure travels as a
 * sentence in the same variant as the result, so look_up tests for a string before it goes on.
 */
#include "app/tasks/add_torrent_lookup.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <exception>
#include <optional>

#include "app/errors/error_sentences.h"
#include "app/errors/sentence_fill.h"
#include "app/tasks/capped_fetch.h"
#include "app/tasks/file_jobs.h"
#include "app/tasks/session_listing.h"
#include "i18n/control_characters.h"
#include "i18n/tr.h"
#include "torrent/intake/torrent_file_read.h"
#include "torrent/session/torrent_ops.h"

namespace harvel::app {
namespace {

std::string not_a_torrent() { return i18n::tr("this is not a magnet link or a .torrent file"); }

// A typed path may hold anything: its control characters are shown escaped.
std::string no_such_file(const std::filesystem::path& path) {
    return errors::fill(i18n::tr("there is no file {path}"),
                        {{"path", i18n::escape_control_characters(path.string()), true}});
}

// The source as the session takes it, or the sentence that ends the look-up.
using Ready = std::variant<torrent::TorrentSource, std::string>;

// The second field of TorrentSource is true for a link and false when the string holds a file's
// bytes.
asio::awaitable<Ready> ready_source(AddTorrentSource source, const std::string& unreadable) {
    if (auto* magnet = std::get_if<MagnetSource>(&source)) co_return torrent::TorrentSource{magnet->link, true};
    if (auto* address = std::get_if<TorrentAddressSource>(&source)) {
        TorrentFetch fetched = co_await fetch_torrent_file(std::move(address->options), std::move(address->headers),
                                                           std::move(address->address));
        if (auto* failure = std::get_if<std::string>(&fetched)) co_return std::move(*failure);
        auto& bytes = std::get<std::vector<std::uint8_t>>(fetched);
        // A fetch can succeed with an empty body, which is answered here without asking the
        // session.
        if (bytes.empty()) co_return not_a_torrent();
        co_return torrent::TorrentSource{std::string(bytes.begin(), bytes.end()), false};
    }
    const std::filesystem::path path = std::get<TorrentFileSource>(source).path;
    std::optional<std::expected<std::string, i18n::IoError>> read;
    try {
        read = co_await read_torrent_file_job(path);
    } catch (const std::exception&) {
        // An exception from the file job becomes the same sentence as an unreadable file, so the
        // slot still gets an answer.
        co_return unreadable;
    }
    // A missing file is named and a file too large for a .torrent is told as
    // not one; a folder or a FIFO is the dialog's own request for a file.
    if (!*read) {
        if (read->error().kind() == i18n::IoKind::NotFound) co_return no_such_file(path);
        co_return read->error().text == torrent::torrent_file_too_large ? not_a_torrent() : unreadable;
    }
    co_return torrent::TorrentSource{std::move(**read), false};
}

// `lookup` is a reference into the awaiting task's frame, which outlives this coroutine. Most
// members are moved out of it, but `slot` and `wake` must stay intact because the task uses them
// afterwards.
asio::awaitable<AddTorrentAnswer> look_up(AddTorrentLookup& lookup) {
    Ready ready = co_await ready_source(std::move(lookup.source), lookup.unreadable_message);
    if (auto* sentence = std::get_if<std::string>(&ready)) co_return std::move(*sentence);
    // A stop during the fetch or file read skips the listing; the empty sentence still fills the
    // slot.
    if (lookup.stop && lookup.stop->stopped()) co_return std::string();
    auto listing = list_in_session(std::move(lookup.handles), std::move(lookup.listed),
                                   std::move(std::get<torrent::TorrentSource>(ready)), lookup.limit,
                                   std::move(lookup.progress), lookup.stop);
    auto listed = co_await std::move(listing);
    if (!listed) co_return std::move(listed.error());
    co_return std::move(*listed);
}

}  // namespace

TorrentFileSource torrent_file_source(std::string_view typed) {
    // The length test keeps a lone quote mark from counting as both ends. Only one pair goes:
    // ""a"" becomes "a" with one pair left.
    if (typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') typed = typed.substr(1, typed.size() - 2);
    return {std::filesystem::path(typed)};
}

asio::awaitable<void> add_torrent_lookup_task(AddTorrentLookup lookup) {
    AddTorrentAnswer outcome = co_await look_up(lookup);
    lookup.slot->fill_and_wake(std::move(outcome), lookup.wake);
}

void start_add_torrent_lookup(const asio::any_io_executor& runtime, AddTorrentLookup lookup) {
    asio::co_spawn(runtime, add_torrent_lookup_task(std::move(lookup)), asio::detached);
}

}  // namespace harvel::app
