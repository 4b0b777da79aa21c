/*
 * Runs file deletions on the runtime and starts chosen rows again once theirs has ended. The
 * coroutine leaves the row's id in the lock-guarded DeletionsDone and then wakes the loop. Each
 * frame start_rows_after_deletion takes those ids and starts the ones still in
 * start_after_deletion_.
 */
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <algorithm>

#include "app/core/app.h"

namespace harvel::app {
namespace {

using DeletionJob = std::function<asio::awaitable<void>(DownloadFiles, std::function<void()>)>;

asio::awaitable<void> delete_then_note(DeletionJob job, DownloadFiles files, std::function<void()> wake,
                                       std::shared_ptr<App::DeletionsDone> done, std::optional<std::uint64_t> row) {
    co_await job(std::move(files), wake);
    if (!row) co_return;
    {
        const std::lock_guard guard(done->lock);
        done->rows.push_back(*row);
    }
    if (wake) wake();
}

}  // namespace

void App::delete_download_files(DownloadFiles files, std::optional<std::uint64_t> then_start) {
    // Entered before the job is spawned, so a deletion that ends at once still finds its row
    // waiting.
    if (then_start) start_after_deletion_.insert(*then_start);
    deletion_of(std::move(files), then_start)();
}

std::function<void()> App::deletion_of(DownloadFiles files, std::optional<std::uint64_t> then_start) const {
    return [runtime = runtime_, job = delete_files_job, files = std::move(files), wake = wake_, done = deletions_done_,
            then_start] {
        asio::co_spawn(runtime, delete_then_note(job, files, wake, done, then_start), asio::detached);
    };
}

void App::start_rows_after_deletion() {
    std::vector<std::uint64_t> ended;
    {
        const std::lock_guard guard(deletions_done_->lock);
        // Swapped out under the lock, so start_download runs without holding it.
        ended.swap(deletions_done_->rows);
    }
    for (const std::uint64_t id : ended) {
        if (start_after_deletion_.erase(id) > 0) start_download(id, true);
    }
}

}  // namespace harvel::app
