// The line as a queue under a lock with a flag for its running job; the job
// drops each batch's part file before it answers that batch's task.

#include "engine/transfer/write_line.h"

#include <asio/post.hpp>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>

namespace harvel::engine {

WriteLine::WriteLine() : state_(std::make_shared<State>()) {}

BlockingTask<IoResult> WriteLine::submit(std::shared_ptr<PartFile> file, std::uint64_t offset,
                                         std::vector<Block> blocks, BlockPool& pool) {
    auto channel = detail::open_job<IoResult>(blocking_pool());
    bool start = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->waiting.push_back(Batch{std::move(file), offset, std::move(blocks), &pool, channel});
        start = !std::exchange(state_->running, true);
    }
    // The job holds the line's state rather than the line, which goes with
    // the download, and a part file only while writing a batch of it.
    if (start) asio::post(blocking_pool(), [state = state_] { run(state); });
    return BlockingTask<IoResult>(std::move(channel));
}

void WriteLine::run(const std::shared_ptr<State>& state) {
    for (;;) {
        std::optional<Batch> batch;
        {
            std::lock_guard lock(state->mutex);
            if (state->waiting.empty()) {
                state->running = false;
                return;
            }
            batch.emplace(std::move(state->waiting.front()));
            state->waiting.pop_front();
        }
        std::optional<IoResult> written;
        std::exception_ptr failure;
        try {
            std::uint64_t bytes = 0;
            for (const Block& block : batch->blocks) bytes += block.size();
            const auto started = std::chrono::steady_clock::now();
            written.emplace(batch->file->write_chunks_at(batch->offset, batch->blocks));
            state->speed.note_batch(bytes, std::chrono::steady_clock::now() - started);
        } catch (...) {
            failure = std::current_exception();
        }
        for (Block& block : batch->blocks) batch->pool->give(std::move(block));
        auto channel = std::move(batch->channel);
        batch.reset();  // its part file goes before the answer
        detail::hand_over(*channel, failure, std::move(written));
    }
}

}  // namespace harvel::engine
