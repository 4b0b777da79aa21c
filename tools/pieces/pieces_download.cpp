/*
 * Runs one pieces download as a single coroutine: it prepares the folder, builds the PiecesShared
 * that the connections work from, spawns one task per connection and waits for each to report
 * through a channel. A stream claims its folder and counts the pieces left there as received; a
 * gallery has its paths checked instead. The piece table, the resume count and the connection
 * table must be in place before the first task is spawned. Results are weighed, and a stream
 * joined, once the last task has ended.
 */
#include "tools/pieces/pieces_download.h"

#include <asio/co_spawn.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "engine/async/blocking_pool.h"
#include "engine/request/page_fetch.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "tools/pieces/connection.h"
#include "tools/pieces/gallery_paths.h"
#include "tools/pieces/pieces_folder.h"
#include "tools/pieces/pieces_shared.h"

namespace harvel::tools::pieces {

namespace fs = std::filesystem;

namespace {

using Outcome = PiecesOutcome;
using ConnectionEnd = std::expected<void, PieceError>;

Outcome failed(std::string message) { return {Outcome::Failed{std::move(message)}}; }
Outcome folder_failed(const std::string& error) {
    return failed(i18n::format_named(i18n::tr("the pieces' folder could not be made: {error}"),
                                     {{"error", error}}));
}

fs::path files_folder(const std::vector<fs::path>& paths) {
    if (paths.empty() || !paths.front().has_parent_path()) return {};
    return paths.front().parent_path();
}

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string folder_text(const fs::path& folder) {
    const std::string text = folder.string();
    // A name that is not UTF-8 is shown as "?" rather than as broken text.
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
        // byte in lead position, such as 0xA9, matches no case and gives 0.
        const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0 || at + length > text.size()) return "?";
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) >> 6) != 2) return "?";
        at += length;
    }
    return text;
}

// Counts the pieces already on disk as received, saved and done.
void count_resumed(PiecesShared& shared, std::size_t count) {
    // With pieces 0 and 2 on disk, of 100 and 50 bytes, received and saved grow by 150 and
    // pieces_done by 2. The piece table must already have `count` rows.
    PiecesProgress& progress = *shared.progress;
    for (std::size_t i = 0; i < count; ++i) {
        std::error_code error;
        const fs::path file = piece_file_path(shared.layout.folder, i);
        // symlink_status does not follow links, so a link under a piece's name is not counted; a
        // missing file is passed over here too.
        if (!fs::is_regular_file(fs::symlink_status(file, error))) continue;
        const std::uint64_t size = fs::file_size(file, error);
        if (error) continue;
        {
            std::lock_guard lock(progress.pieces_mutex);
            progress.pieces[i] = PieceProgress{size, size};
        }
        progress.received.fetch_add(size);
        progress.saved.fetch_add(size);
        progress.pieces_done.fetch_add(1);
        progress.mark_saved(i);
    }
}

// Gallery files whose paths leave the folder are taken out of the hand-out
// by marking them as given to gallery-dl.
std::vector<bool> checked_paths(const fs::path& folder, const std::vector<fs::path>& paths, PiecesProgress& progress) {
    // One flag per path, by the same index as the pieces. Nothing is removed from the list, since
    // that would shift later pieces onto other files' paths.
    std::vector<bool> usable(paths.size(), true);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (inside_gallery_folder(folder, paths[i])) continue;
        usable[i] = false;
        progress.log(i18n::format_named(
            i18n::tr("File {number} is not inside the gallery's folder: it is left for gallery-dl"),
            {{"number", i18n::format_integer(i + 1)}}));
    }
    return usable;
}

// Tells a reader of the saved pieces that no more will come, however the
// download ends.
struct EndSavedOnDrop {
    std::shared_ptr<PiecesProgress> progress;
    // Runs on an early co_return, on an exception and when the coroutine is destroyed while
    // suspended, so a thread blocked in wait_saved is woken in those cases too.
    ~EndSavedOnDrop() { progress->end_saved(); }
};

// Cancels the download's connections when the download's own task goes
// before they end.
struct CancelOnDrop {
    engine::CancellationToken token;
    bool armed = true;
    ~CancelOnDrop() {
        if (armed) token.cancel();
    }
};

using EndChannel = asio::experimental::concurrent_channel<void(std::error_code, std::exception_ptr, ConnectionEnd)>;

// Takes the shared_ptr by value so that this coroutine's frame keeps PiecesShared alive even when
// download_pieces is gone first.
asio::awaitable<ConnectionEnd> connection_task(std::shared_ptr<PiecesShared> shared, std::uint32_t number) {
    co_return co_await run_connection(*shared, number);
}

}  // namespace

// The limits apply in turn: 16 wanted for a gallery of 3 files becomes 4, then 3. With no pieces
// the minimum is 0, which the last step raises to 1.
std::uint32_t pieces_connection_count(const engine::DownloadOptions& options, bool files, std::size_t pieces) {
    std::uint64_t count = options.connection_count();
    if (files) count = std::min<std::uint64_t>(count, 4);
    count = std::min<std::uint64_t>(count, pieces);
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(count, 1));
}

asio::awaitable<PiecesOutcome> download_pieces(PiecesRequest request, std::shared_ptr<engine::Limiter> limiter,
                                               engine::CancellationToken cancel,
                                               std::shared_ptr<PiecesProgress> progress,
                                               std::shared_ptr<AddressRefresher> refresher) {
    // Made before the first check, so that a reader is also released when the download fails
    // before it fetches anything.
    const EndSavedOnDrop ending{progress};
    const auto* files = std::get_if<PiecesTarget::Files>(&request.target.where);
    const fs::path folder = files ? files_folder(files->paths)
                                  : pieces_folder_for(std::get<PiecesTarget::Stream>(request.target.where).destination);
    if (files) {
        std::error_code error;
        if (!folder.empty()) fs::create_directories(folder, error);
        if (error) co_return folder_failed(error.message());
    } else if (auto made = make_pieces_folder(folder); !made) {
        co_return folder_failed(made.error().message());
    }
    // Paths and pieces are matched by index, in checked_paths and piece_target_path, so the lists
    // must have equal length.
    if (files && files->paths.size() != request.pieces.size())
        co_return failed(
            i18n::tr("the gallery's list names a file for each piece, and this one does not"));
    // Must come before the front() calls below, which need at least one piece.
    if (request.pieces.empty()) co_return failed(i18n::tr("the list holds no pieces"));

    auto client = co_await engine::page_client(request.options, request.pieces.front().url, cancel);
    if (!client) co_return failed(client.error().text());

    const std::size_t count = request.pieces.size();
    {
        // Sizes the table before count_resumed writes rows to it; the lock is needed because the
        // job may be reading the same object.
        std::lock_guard lock(progress->pieces_mutex);
        progress->pieces.assign(count, PieceProgress{});
    }
    auto shared = std::make_shared<PiecesShared>(co_await asio::this_coro::executor, std::move(*client));
    shared->headers = std::move(request.headers);
    shared->cookie_host = lower_ascii(std::move(request.cookie_host));
    shared->layout = PiecesLayout{folder, files ? std::optional(files->paths) : std::nullopt};
    shared->retry_delay = request.options.retry_delay;
    shared->retries = request.options.retries;
    shared->key_time_limit = request.key_time_limit;
    shared->limiter = std::move(limiter);
    if (request.options.speed_limit && *request.options.speed_limit > 0)
        shared->own_limiter = std::make_shared<engine::Limiter>(request.options.speed_limit);
    // `limiter` was moved from above, so the comparison goes through shared. One object is never
    // held as both limiters.
    if (request.options.global_limiter != shared->limiter) shared->global_limiter = request.options.global_limiter;
    shared->cancel = cancel;
    shared->progress = progress;
    shared->refresher = std::move(refresher);
    shared->pieces = std::move(request.pieces);

    if (!files) {
        const std::string address = request.stream_address.empty() ? shared->pieces.front().url.text()
                                                                    : request.stream_address;
        // Claim first, count second: claiming removes another stream's files, so what
        // count_resumed then finds belongs to this stream. The piece count is part of the match,
        // so the same address with 12 pieces instead of 10 also starts afresh.
        const auto claimed = claim_pieces_folder(folder, {address, count});
        if (!claimed) co_return folder_failed(claimed.error().message());
        if (*claimed)
            progress->log(
                i18n::tr("The pieces' folder held another stream's pieces: starting afresh"));
        count_resumed(*shared, count);
        if (const auto done = progress->pieces_done.load(); done > 0)
            progress->log(
                i18n::format_named(i18n::tr_n(count, "Resuming: {done} of {n} piece on disk",
                                              "Resuming: {done} of {n} pieces on disk"),
                                   {{"done", i18n::format_integer(done)}}));
    }
    shared->usable = files ? checked_paths(folder, files->paths, *progress) : std::vector<bool>(count, true);

    const std::uint32_t connections = pieces_connection_count(request.options, files != nullptr, count);
    const std::string counted =
        files ? i18n::tr_n(count, "{n} file, {connections} at once, from {place}",
                           "{n} files, {connections} at once, from {place}")
              : i18n::tr_n(count, "{n} piece, {connections} at once, from {place}",
                           "{n} pieces, {connections} at once, from {place}");
    const std::string at_once = i18n::format_integer(connections);
    progress->log(
        i18n::format_named(counted, {{"connections", at_once}, {"place", folder_text(folder)}}));
    {
        // Rows must exist before the tasks start, because a slot update for a missing row is
        // dropped.
        std::lock_guard lock(progress->connections_mutex);
        progress->connections = new_connection_slots(0, connections);
    }
    shared->connection_count = connections;

    auto executor = co_await asio::this_coro::executor;
    // The capacity equals the number of tasks and each sends once, so try_send finds room even
    // while nobody is receiving. With less room a report could be lost, and the loop below, which
    // waits for exactly `connections` reports, would not finish.
    auto ends = std::make_shared<EndChannel>(executor, connections);
    CancelOnDrop dropping{cancel};
    for (std::uint32_t number = 0; number < connections; ++number)
        asio::co_spawn(executor, connection_task(shared, number),
                       [ends](std::exception_ptr failure, ConnectionEnd end) {
                           ends->try_send(std::error_code(), failure, std::move(end));
                       });

    std::optional<std::string> error_message;
    bool error_is_cancel = false;
    for (std::uint32_t ended = 0; ended < connections; ++ended) {
        auto [code, failure, end] = co_await ends->async_receive(
            asio::experimental::as_tuple(asio::use_awaitable));
        (void)code;
        // An exception that escaped a connection outranks ordinary errors: it replaces a message
        // kept earlier, and later ordinary ends cannot replace it, as they are kept only when
        // there is none.
        if (failure) {
            std::string why = i18n::tr("an unknown error");
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& exception) {
                why = exception.what();
            } catch (...) {
            }
            progress->log(
                i18n::format_named(i18n::tr("A connection stopped: {reason}"), {{"reason", why}}));
            error_message = i18n::tr("a connection stopped on an internal error");
            error_is_cancel = false;
            continue;
        }
        if (end) continue;
        // The first error is kept. If one connection fails and the cancel below makes the others
        // end as Cancelled, the outcome is still that failure.
        if (!error_message) {
            error_is_cancel = std::holds_alternative<PieceError::Cancelled>(end.error().kind);
            error_message = end.error().text();
        }
        cancel.cancel();
    }
    dropping.armed = false;

    if (error_message) {
        if (error_is_cancel) co_return Outcome{Outcome::Cancelled{}};
        co_return failed(*error_message);
    }
    // Connections may all have ended without an error while the token was cancelled; checking here
    // keeps a cancelled stream from being joined.
    if (cancel.is_cancelled()) co_return Outcome{Outcome::Cancelled{}};
    if (files) co_return Outcome{Outcome::Done{progress->received.load()}};

    const auto& stream = std::get<PiecesTarget::Stream>(request.target.where);
    if (!stream.join) co_return Outcome{Outcome::Done{progress->saved.load()}};
    const fs::path destination = stream.destination;
    auto join = [folder, count, destination]() { return join_pieces(folder, count, destination); };
    try {
        const auto written = co_await engine::run_blocking(std::move(join));
        if (!written)
            co_return failed(i18n::format_named(i18n::tr("the pieces could not be joined: {error}"),
                                                {{"error", written.error().message()}}));
        co_return Outcome{Outcome::Done{*written}};
    } catch (...) {
        co_return failed(i18n::tr("the pieces could not be joined"));
    }
}

}  // namespace harvel::tools::pieces
