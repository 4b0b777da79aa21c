/*
 * Downloads the list to a temporary file, converts it on the blocking pool and only then replaces
 * the kept list. `run_blocklist_job` goes through the steps in order and waits for the download
 * before `keep_converted` opens its file. A failed download, read or list save ends through
 * `failed`, which logs the reason.
 */
#include "app/blocklist/blocklist_job.h"

#include <asio/this_coro.hpp>
#include <system_error>

#include "app/blocklist/blocklist_files.h"
#include "app/tasks/temporary_download.h"
#include "engine/async/blocking_pool.h"
#include "engine/download_to_file.h"
#include "engine/download_start.h"
#include "engine/state/address_text.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/atomic_save.h"
#include "logging/logger.h"
#include "torrent/blocklist/blocklist_convert.h"
#include "i18n/private_folders.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::blocklist"); }

engine::DownloadHandle start_or_resume(const asio::any_io_executor& runtime, const engine::Url& url,
                                       const fs::path& file, const engine::DownloadOptions& options) {
    const fs::path sidecar = engine::state_path(file);
    // The recorded address is compared with the password-less form of `url`, so a changed password
    // alone still resumes. That form carries no password, hence the login is built from `url` and
    // passed along.
    if (auto state = engine::ResumeState::load(sidecar);
        state && state->url == engine::address_without_password(url.text())) {
        std::optional<engine::Login> login;
        if (url.user() || url.password()) login = engine::Login{url.user().value_or(""), url.password().value_or("")};
        if (auto resumed = engine::Download::resume(runtime, sidecar, {}, options, login)) return std::move(*resumed);
    }
    // Reached with another address, no usable sidecar or a resume that failed: the leftovers go
    // first, so the new download starts from nothing. A file that is not there is no problem, as
    // the error is ignored.
    std::error_code ignored;
    for (const fs::path& stale : {file, sidecar, engine::part_path(file)}) fs::remove(stale, ignored);
    return engine::Download::start_to_file(runtime, url, file, options);
}

BlocklistEnd failed(const std::string& error) {
    log()->warn("blocklist: {}", error);
    return BlocklistEnd::Failed;
}

// The downloaded list read and kept in the session's form: up to 256 MiB
// of text, work for the blocking pool.
BlocklistEnd keep_converted(const BlocklistPaths& paths, const std::string& source) {
    const auto read = torrent::convert_blocklist_file(paths.download);
    if (!read) return failed(read.error());
    const auto& converted = *read;
    // The outer result fails when the file cannot be read, the inner one is empty when its content
    // is no list. Neither touches the kept list.
    if (!converted) {
        log()->warn("blocklist: {} is not a list Harvel can read", kept_blocklist_source(source));
        return BlocklistEnd::Refused;
    }
    // The list is written before its source. In the other order a failed list write would leave
    // the old list beside the new address, and `blocklist_is_fresh` could take it for current.
    if (auto saved = i18n::atomic_write_with(i18n::FileAccess::Private, paths.list, converted->text); !saved) {
        return failed(saved.error().text);
    }
    (void)i18n::atomic_write_with(i18n::FileAccess::Private, paths.source, kept_blocklist_source(source));
    log()->info("blocklist: {} ranges ({} lines skipped)", converted->ranges, converted->skipped);
    return BlocklistEnd::Kept;
}

}  // namespace

asio::awaitable<BlocklistEnd> run_blocklist_job(fs::path torrents, engine::Url url, std::string source,
                                                engine::DownloadOptions options) {
    const BlocklistPaths paths = blocklist_paths(torrents);
    (void)i18n::create_private_folders(torrents);  // a failure shows as the download's
    // Lives until the coroutine ends, so it outlasts the conversion that reads the file. It gets
    // to watch the handle before `wait` takes that handle over by move.
    TemporaryDownload cleanup(paths.download);

    const auto runtime = co_await asio::this_coro::executor;
    engine::DownloadHandle handle = start_or_resume(runtime, url, paths.download, options);
    cleanup.watch(handle);
    const engine::TaskResult result = co_await engine::Download::wait(std::move(handle));
    if (!result) co_return failed(result.error().text());

    co_return co_await engine::run_blocking(
        [&paths, &source] { return keep_converted(paths, source); });
}

}  // namespace harvel::app
