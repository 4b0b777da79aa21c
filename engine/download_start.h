#pragma once
// Where a caller's call enters the engine: starting a fresh download (with
// or without an answer obtained earlier), resuming one from its sidecar,
// and waiting for one to end. The spawned task writes the download's
// closing log line and its final status; everything else reaches callers
// through Download::snapshot.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/download.h"
#include "engine/request/prefetched_answer.h"
#include "engine/state/resume_state.h"

namespace harvel::engine {

namespace Download {

// Spawn the download's task on `runtime` (each task on a strand of its own)
// and never fail: every problem is the task's result.
DownloadHandle start(const asio::any_io_executor& runtime, DownloadRequest request,
                     DownloadOptions options);
DownloadHandle start_with_answer(const asio::any_io_executor& runtime, DownloadRequest request,
                                 DownloadOptions options, std::optional<PrefetchedAnswer> answer);

// Loads the sidecar and spawns the resume; fails only when the sidecar's
// folder is missing (FolderUnavailable) or the sidecar cannot be read
// (CannotResume with the reader's text).
// `login` gives back the address's user name and password, which the
// sidecar does not keep.
std::expected<DownloadHandle, DownloadError> resume(const asio::any_io_executor& runtime,
                                                    std::filesystem::path sidecar,
                                                    HeaderMap headers, DownloadOptions options,
                                                    std::optional<Login> login = std::nullopt);

// Counters a waiting caller reads for its own progress display, and a
// callback told the same numbers after each look, on the waiting thread.
struct WaitCounters {
    std::shared_ptr<std::atomic<std::uint64_t>> downloaded;
    std::shared_ptr<std::atomic<std::uint64_t>> total;  // 0 while the size is unknown
    std::function<void(std::uint64_t downloaded, std::optional<std::uint64_t> total)> report;
};

// Polls the snapshot every 150 ms until the download has ended, then gives
// the task's result.
asio::awaitable<TaskResult> wait(DownloadHandle handle, WaitCounters counters = {});

}  // namespace Download

// The spawned task's body: the transfer, then the closing line and status.
asio::awaitable<TaskResult> run_download_task(DownloadRequest request, DownloadOptions options,
                                              std::optional<PrefetchedAnswer> answer,
                                              std::shared_ptr<DownloadShared> shared,
                                              CancellationToken cancel);

// The resumed task's body: the resume, then the closing line and status.
asio::awaitable<TaskResult> run_resume_task(std::filesystem::path sidecar, HeaderMap headers,
                                            DownloadOptions options, ResumeState state,
                                            std::shared_ptr<DownloadShared> shared,
                                            CancellationToken cancel,
                                            std::optional<Login> login = std::nullopt);

// Writes the closing log line, then the final path or error and status.
void record_task_result(DownloadShared& shared, const TaskResult& result);

}  // namespace harvel::engine
