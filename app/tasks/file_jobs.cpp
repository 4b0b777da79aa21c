/*
 * Each coroutine here moves its arguments into a lambda that owns them, has run_blocking carry it
 * out and resumes with the result, so the disk work stays inside the lambda. Reading hands back
 * the bytes or an error. Deletion reports whether it pushed a notice, and that alone decides if
 * the window is woken. Marking walks the torrent's own file list and reports nothing.
 */
#include "app/tasks/file_jobs.h"

#include <algorithm>
#include <system_error>

#include "app/core/origin_mark.h"
#include "engine/async/blocking_pool.h"
#include "engine/state/origin_mark.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/format_named.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "model/notices/notice_list.h"
#include "torrent/intake/torrent_file_read.h"
#include "torrent/session/engine_calls.h"

namespace harvel::app {
namespace fs = std::filesystem;
namespace {

// Where a file of no single web address says it came from.
constexpr std::string_view internet_origin = "about:internet";

// Compares whole path components, so /a/bc is not inside /a/b, and the folder is not inside itself
// because something of the file's path must remain. Neither "..", nor links are resolved here, so
// both paths must be canonical already.
bool is_inside(const fs::path& file, const fs::path& folder) {
    const auto [folder_end, file_at] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folder_end == folder.end() && file_at != file.end();
}

void mark_listed_files(torrent::TorrentSession& session, const std::string& key, const fs::path& folder) {
    const auto files = torrent::torrent_files(session, key);
    if (!files) return;
    std::error_code error;
    const fs::path real_folder = fs::canonical(folder, error);
    if (error) return;
    for (std::uint32_t index = 0; index < files->files.size(); ++index) {
        const torrent::TorrentFile& file = files->files[index];
        if (file.padding) continue;
        // Without a selection every file counts as kept; with one, its entries are indexes into
        // the file list, hence the counted loop.
        if (files->selected && std::ranges::find(*files->selected, index) == files->selected->end()) continue;
        const fs::path real = fs::canonical(folder / file.path, error);
        // A path that leads out of the folder through ".." or a link resolves elsewhere and is
        // skipped here. A file that is not on disk fails canonical, and the loop goes on to the
        // next.
        if (error || !is_inside(real, real_folder) || !fs::is_regular_file(real, error)) continue;
        // The switch is read for each file: turned off midway, the rest stay unmarked.
        if (mark_downloads()) engine::write_origin_text(real, internet_origin);
    }
}

}  // namespace

asio::awaitable<std::expected<std::string, i18n::IoError>> read_torrent_file_job(fs::path path) {
    auto read = [path = std::move(path)] { return torrent::read_torrent_file(path); };
    auto bytes = co_await engine::run_blocking(std::move(read));
    co_return bytes;
}

asio::awaitable<void> delete_download_files_job(DownloadFiles files, std::function<void()> wake) {
    auto deletion = [files = std::move(files)] {
        std::error_code ignored;
        fs::remove(engine::state_path(files.destination), ignored);
        fs::remove(engine::part_path(files.destination), ignored);
        if (files.leftovers) {
            for (const fs::path& leftover : files.leftovers()) fs::remove(leftover, ignored);
        }
        if (!files.with_file) return false;
        std::error_code error;
        // For a file that is already gone, remove returns false with no error, which counts as
        // done: no notice and no wake.
        if (fs::remove(files.destination, error) || !error || error == std::errc::no_such_file_or_directory)
            return false;
        model::push_notice(i18n::tr("Delete"),
                           i18n::format_named(i18n::tr("{file} could not be deleted from the disk: {error}"),
                                              {{"file", i18n::isolate_auto(files.file_name)},
                                               {"error", error.message()}}));
        return true;
    };
    // The notice is pushed before the lambda returns, so the frame this wake asks for can already
    // show it.
    const bool noticed = co_await engine::run_blocking(std::move(deletion));
    if (noticed && wake) wake();
}

asio::awaitable<void> mark_torrent_files_job(torrent::SharedSession session, std::string key, fs::path folder) {
    if (!session) co_return;
    auto marking = [session = std::move(session), key = std::move(key), folder = std::move(folder)] {
        mark_listed_files(*session, key, folder);
        return true;
    };
    (void)co_await engine::run_blocking(std::move(marking));
}

}  // namespace harvel::app
