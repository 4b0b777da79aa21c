#include "engine/write_line.h"

#include <asio/post.hpp>
#include <exception>
#include <optional>
#include <utility>

namespace harvel::engine {

WriteLine::WriteLine() : state_(std::make_shared<State>()) {}

BlockingTask<WriteLine::Written> WriteLine::submit(std::shared_ptr<PartFile> file,
                                                   std::uint64_t offset,
                                                   std::vector<Block> blocks) {
    auto channel =
        std::make_shared<BlockingTask<Written>::Channel>(blocking_pool().get_executor(), 1);
    detail::blocking_jobs().fetch_add(1);
    bool start = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->waiting.push_back(Batch{std::move(file), offset, std::move(blocks), channel});
        start = !std::exchange(state_->running, true);
    }
    // The job holds the line's state rather than the line, which goes with
    // the download, and a part file only while writing a batch of it.
    if (start) asio::post(blocking_pool(), [state = state_] { run(state); });
    return BlockingTask<Written>(std::move(channel));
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
        std::optional<Written> written;
        std::exception_ptr failure;
        try {
            written.emplace(Written{batch->file->write_chunks_at(batch->offset, batch->blocks),
                                    std::move(batch->blocks)});
        } catch (...) {
            failure = std::current_exception();
        }
        // The file goes before the answer: the worker that resumes may be
        // its last holder, about to finish it.
        batch->file.reset();
        auto channel = std::move(batch->channel);
        batch.reset();
        channel->try_send(std::error_code(), failure, std::move(written));
        detail::blocking_jobs().fetch_sub(1);
    }
}

}  // namespace harvel::engine
