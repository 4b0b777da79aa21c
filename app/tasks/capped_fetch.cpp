// The fetch is one engine download to an exact temporary path; the watch
// loop reads its snapshot, and a guard removes the temporary file, its
// sidecar and its part file (and cancels a download still running) when the
// coroutine ends or is dropped.

#include "app/tasks/capped_fetch.h"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <fstream>
#include <system_error>

#include "app/tasks/temporary_download.h"
#include "engine/download_start.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"
#include "torrent/intake/torrent_file_read.h"
#include "i18n/private_folders.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// The announced size may be missing, so the bytes received are tested too. With a cap of 100, an
// announced 150 is refused at once, and an unannounced body once 101 bytes are seen. Exactly 100
// passes.
bool past_cap(const engine::DownloadSnapshot& snapshot, std::uint64_t cap) {
    return (snapshot.size && *snapshot.size > cap) || snapshot.downloaded > cap;
}

// Gives the bytes, TooLarge, or the system's error text. The size is checked before the buffer is
// allocated, so no more than `cap` bytes are ever reserved.
CappedFetch read_capped(const fs::path& file, std::uint64_t cap) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return error.message();
    if (size > cap) return TooLarge{};
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that has become shorter than the size just read fails here instead of returning a
    // partly filled buffer.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::make_error_code(std::errc::io_error).message();
    return bytes;
}

}  // namespace

std::optional<fs::path> torrents_folder() {
    const auto data = ipc::data_dir();
    if (!data) return std::nullopt;
    return *data / "torrents";
}

// The counter separates calls that fall on the same clock value, and the time separates runs of
// the program, since the counter starts again at 1 in each. It is atomic because fetches may start
// on several threads.
fs::path capped_fetch_name(const fs::path& folder) {
    static std::atomic<std::uint64_t> fetches{0};
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    return folder / ("fetched-" + std::to_string(nanoseconds) + "-" + std::to_string(++fetches) +
                     ".part-of-qrv");
}

asio::awaitable<CappedFetch> fetch_capped_in(std::optional<fs::path> folder, engine::DownloadOptions options,
                                             engine::HeaderMap headers, engine::Url address,
                                             std::uint64_t cap) {
    // A missing folder arrives here as nullopt, so the caller needs no check of its own.
    if (!folder) co_return i18n::tr("no data folder");
    if (auto made = i18n::create_private_folders(*folder); !made) co_return made.error().code.message();

    const fs::path file = capped_fetch_name(*folder);
    // Built before the download starts, so the temporary path is already guarded if starting
    // throws; `watch` then hands it the running download to cancel.
    TemporaryDownload cleanup(file);
    const auto executor = co_await asio::this_coro::executor;
    engine::DownloadRequest request{.url = std::move(address),
                                    .destination = {engine::Destination::ExactFile{file}},
                                    .headers = std::move(headers)};
    engine::DownloadHandle handle = engine::Download::start(executor, std::move(request), std::move(options));
    cleanup.watch(handle);

    bool too_large = false;
    asio::steady_timer timer(executor);
    for (;;) {
        const engine::DownloadSnapshot snapshot = engine::Download::snapshot(handle);
        // The cap is tested before the end, so a download that finished past the cap between two
        // polls still counts as too large.
        if (past_cap(snapshot, cap)) {
            engine::Download::cancel(handle);
            too_large = true;
            break;
        }
        if (engine::has_ended(snapshot.status)) break;
        // The timer suspends the coroutine between polls, leaving its thread free for other work.
        timer.expires_after(capped_fetch_poll);
        co_await timer.async_wait(asio::use_awaitable);
    }
    // Awaited after a cancel as well, so the download's result is in before the guard removes the
    // files.
    auto waited = engine::Download::wait(handle);
    const engine::TaskResult result = co_await std::move(waited);
    // Comes before the result is read: after our own cancel the answer must be TooLarge, not the
    // error text of a cancelled download.
    if (too_large) co_return TooLarge{};
    if (!result) co_return result.error().text();
    // The size on disk is checked once more, independently of what the snapshots reported.
    co_return read_capped(file, cap);
}

asio::awaitable<CappedFetch> fetch_capped(engine::DownloadOptions options, engine::HeaderMap headers,
                                          engine::Url address, std::uint64_t cap) {
    auto fetch = fetch_capped_in(torrents_folder(), std::move(options), std::move(headers),
                                 std::move(address), cap);
    co_return co_await std::move(fetch);
}

// Folds three outcomes into two: TooLarge becomes a translated sentence beside the other error
// texts, so a string here means failure and a vector means the file's bytes.
TorrentFetch as_torrent_fetch(CappedFetch fetched) {
    if (std::holds_alternative<TooLarge>(fetched)) return i18n::tr(torrent::torrent_file_too_large);
    if (auto* text = std::get_if<std::string>(&fetched)) return std::move(*text);
    return std::get<std::vector<std::uint8_t>>(std::move(fetched));
}

asio::awaitable<TorrentFetch> fetch_torrent_file(engine::DownloadOptions options, engine::HeaderMap headers,
                                                 engine::Url address) {
    auto fetch = fetch_capped(std::move(options), std::move(headers), std::move(address), torrent_file_cap);
    CappedFetch fetched = co_await std::move(fetch);
    co_return as_torrent_fetch(std::move(fetched));
}

}  // namespace harvel::app
