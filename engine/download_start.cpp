// Each download's task spawned on a strand of its own, FTP or HTTP chosen by
// the address, and the result written to the shared state as its last act.

#include "engine/download_start.h"

#include <asio/co_spawn.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <exception>

#include "engine/async/task_join.h"
#include "engine/ftp/ftp_target.h"
#include "engine/tasks/ftp_download.h"
#include "engine/tasks/http_download.h"
#include "engine/tasks/resume_download.h"
#include "i18n/tr.h"

namespace harvel::engine {

namespace {

// Also the longest that wait normally sleeps before it notices that a download has ended.
constexpr auto poll_every = std::chrono::milliseconds(150);

// Spawns `task` on a strand of its own; its result or exception reaches the
// handle's join.
template <typename Task>
DownloadHandle spawn(const asio::any_io_executor& runtime, std::shared_ptr<DownloadShared> shared,
                     CancellationToken cancel, Task task) {
    // Owned by both the completion handler and the handle, so the task can still deliver its
    // result after the caller has dropped the handle.
    auto join = std::make_shared<TaskJoin>();
    // The strand keeps the handlers of one task from running at the same time, even when several
    // threads run the executor.
    asio::co_spawn(asio::make_strand(runtime), std::move(task),
                   [join](std::exception_ptr failure, TaskResult result) {
                       // The result means something only when there is no exception, so the
                       // exception is looked at first.
                       if (failure) {
                           join->fail(failure);
                       } else {
                           join->finish(std::move(result));
                       }
                   });
    return DownloadHandle{std::move(shared), std::move(cancel), std::move(join)};
}

}  // namespace

// Sorts the result into three endings: complete, stopped by the user's cancel, or failed. A cancel
// arrives as an error but is logged and stored as Stopped, with no error text.
void record_task_result(DownloadShared& shared, const TaskResult& result) {
    const bool cancelled = !result && result.error().is<DownloadError::Cancelled>();
    if (result) {
        shared.log_line(i18n::format_named(i18n::tr("Complete: {path}"), {{"path", result->path.string()}}));
    } else if (cancelled) {
        shared.log_line(i18n::tr("Stopped"));
    } else {
        shared.log_line(i18n::format_named(i18n::tr("Failed: {error}"), {{"error", result.error().text()}}));
    }
    // Taken only now because log_line above takes the same lock itself. Writing the line first
    // also means that whoever sees the final status finds the closing line already in the log.
    std::lock_guard lock(shared.progress_mutex);
    if (result) {
        shared.progress.path = result->path;
        shared.progress.status = DownloadStatus::Complete;
    } else if (cancelled) {
        shared.progress.status = DownloadStatus::Stopped;
    } else {
        // Text, error and status change under one lock, so a reader holding it never finds Failed
        // without its reason.
        shared.progress.error_text = result.error().text();
        shared.progress.error = result.error();
        shared.progress.status = DownloadStatus::Failed;
    }
}

namespace {

// The task's result recorded in its shared state. The inner task holds the
// request and the options; this frame, as long-lived, holds none of them.
asio::awaitable<TaskResult> recorded(asio::awaitable<TaskResult> inner,
                                     std::shared_ptr<DownloadShared> shared) {
    // An awaitable starts only when awaited, so the transfer begins here and not when
    // run_download_task built it.
    TaskResult result = co_await std::move(inner);
    record_task_result(*shared, result);
    co_return result;
}

}  // namespace

// Not a coroutine itself: it moves the request, options and answer into the inner task's frame,
// then returns the recording wrapper around it. Nothing runs until the caller awaits or spawns the
// result.
asio::awaitable<TaskResult> run_download_task(DownloadRequest request, DownloadOptions options,
                                              std::optional<PrefetchedAnswer> answer,
                                              std::shared_ptr<DownloadShared> shared,
                                              CancellationToken cancel) {
    // An answer got earlier is an HTTP one: it has nothing to give to FTP.
    auto inner = is_ftp_url(request.url)
                     ? run_ftp_download(std::move(request), std::move(options), shared,
                                        std::move(cancel))
                     : run_http_download(std::move(request), std::move(options),
                                         std::move(answer), shared, std::move(cancel));
    // The inner task got its own copy of the shared pointer above, so this last one can be moved.
    return recorded(std::move(inner), std::move(shared));
}

asio::awaitable<TaskResult> run_resume_task(std::filesystem::path sidecar, HeaderMap headers,
                                            DownloadOptions options, ResumeState state,
                                            std::shared_ptr<DownloadShared> shared,
                                            CancellationToken cancel, std::optional<Login> login) {
    auto inner = resume_download(std::move(options), std::move(headers), std::move(state),
                                 std::move(sidecar), shared, std::move(cancel), std::move(login));
    return recorded(std::move(inner), std::move(shared));
}

namespace Download {

// A fresh start is start_with_answer with no answer, so both take one path.
DownloadHandle start(const asio::any_io_executor& runtime, DownloadRequest request,
                     DownloadOptions options) {
    return start_with_answer(runtime, std::move(request), std::move(options), std::nullopt);
}

DownloadHandle start_with_answer(const asio::any_io_executor& runtime, DownloadRequest request,
                                 DownloadOptions options, std::optional<PrefetchedAnswer> answer) {
    // Must come before the request is moved into the task, as the address is read from it.
    auto shared = std::make_shared<DownloadShared>(request.url);
    CancellationToken cancel;
    // The task gets one copy of the token and the handle below another, which links a caller's
    // cancel to the running transfer.
    auto task = run_download_task(std::move(request), std::move(options), std::move(answer),
                                  shared, cancel);
    return spawn(runtime, shared, cancel, std::move(task));
}

// Checks everything it can before spawning. A failure here is returned directly and leaves no log
// line or status, because the shared state is made only once the sidecar and its address have been
// read.
std::expected<DownloadHandle, DownloadError> resume(const asio::any_io_executor& runtime,
                                                    std::filesystem::path sidecar,
                                                    HeaderMap headers, DownloadOptions options,
                                                    std::optional<Login> login) {
    const std::filesystem::path folder = sidecar.parent_path();
    std::error_code error;
    // A bare file name has an empty parent path, so the check is skipped and the load decides. The
    // error_code form doesn't throw; a folder that can't be looked at counts as unavailable.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        return std::unexpected(DownloadError::FolderUnavailable{folder});
    auto state = ResumeState::load(sidecar);
    if (!state) return std::unexpected(DownloadError::CannotResume{state.error()});
    // Parsed while state is still whole, since the state is moved into the task below.
    auto url = Url::parse(state->url);
    if (!url) return std::unexpected(DownloadError::CannotResume{sidecar.string() + ": bad address"});
    auto shared = std::make_shared<DownloadShared>(*url);
    CancellationToken cancel;
    auto task = run_resume_task(std::move(sidecar), std::move(headers), std::move(options),
                                std::move(*state), shared, cancel, std::move(login));
    return spawn(runtime, shared, cancel, std::move(task));
}

// Takes the handle by value, so the shared state and the join stay alive across every suspension.
// Each counter and the callback may be left empty.
asio::awaitable<TaskResult> wait(DownloadHandle handle, WaitCounters counters) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        const DownloadSnapshot now = snapshot(handle);
        // Published before the end is checked, so the last look at an ended download also reaches
        // the counters and the callback.
        if (counters.downloaded) counters.downloaded->store(now.downloaded);
        if (counters.total) counters.total->store(now.size.value_or(0));
        if (counters.report) counters.report(now.downloaded, now.size);
        if (has_ended(now.status)) break;
        timer.expires_after(poll_every);
        co_await timer.async_wait(asio::use_awaitable);
    }
    // The status is written just before the task returns, so the join may still have to wait a
    // moment for the result itself.
    co_return co_await handle.task->join();
}

}  // namespace Download

}  // namespace harvel::engine
