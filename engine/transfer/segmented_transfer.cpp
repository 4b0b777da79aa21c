// The caller's cancel passed on to the transfer's own token, and the planner
// removed when a download falls back to one stream.

#include "engine/transfer/segmented_transfer.h"

#include "engine/http/block_pool.h"
#include "engine/request/download_context.h"
#include "engine/state/resume_state.h"
#include "engine/transfer/saver.h"
#include "engine/transfer/worker_pool.h"

namespace harvel::engine {

asio::awaitable<std::expected<void, DownloadError>> run_segmented_transfer(
    std::shared_ptr<DownloadContext> context, ResumeState& state,
    std::unique_ptr<ResponseBody> first, CancellationToken cancel) {
    const CancelHook follow(cancel, [token = context->cancel] { token.cancel(); });
    auto workers = run_workers(context, std::move(first));
    auto outcome = co_await run_with_saver(std::move(workers), std::move(context), state);
    // Blocks kept for the next download's lagging disk are freed meanwhile.
    BlockPool::shared().shrink();
    co_return outcome;
}

void give_up_segments(DownloadShared& shared) {
    shared.planner.remove();
    std::lock_guard lock(shared.progress_mutex);
    shared.progress.resumable = 0;
}

}  // namespace harvel::engine
