#pragma once
// The write batches of one download, written to its part file one after
// another by a single job on the blocking pool. Writes to one file go one at
// a time anyway (the part file serialises them), so a job per batch would
// only wake a pool thread to wait its turn. Here a batch handed in while the
// line's job runs joins the line and is written by that job: a steady
// download wakes the pool far less often, and no pool thread waits on
// another. Each batch still has its own task, answered as soon as its own
// write ends. A batch's blocks go back to their pool the moment they are
// written, not when the worker next looks at the answer: a slow
// connection's worker may look only a block's arrival later, and the
// written blocks would sit idle until then.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/async/blocking_pool.h"
#include "engine/http/block_pool.h"
#include "engine/transfer/part_file.h"
#include "engine/transfer/write_speed.h"

namespace harvel::engine {

class WriteLine {
public:
    using Block = Chunk;

    WriteLine();

    // Writes `blocks` one after the other from `offset` on, after the
    // batches handed in before, then gives them to `pool`. A write that
    // throws is rethrown by the task's wait.
    BlockingTask<IoResult> submit(std::shared_ptr<PartFile> file, std::uint64_t offset,
                                  std::vector<Block> blocks, BlockPool& pool);

    // How fast the line's writes went, the direct writes beside it noted too.
    WriteSpeed& speed() { return state_->speed; }
    const WriteSpeed& speed() const { return state_->speed; }

private:
    struct Batch {
        std::shared_ptr<PartFile> file;
        std::uint64_t offset = 0;
        std::vector<Block> blocks;
        BlockPool* pool = nullptr;
        std::shared_ptr<BlockingTask<IoResult>::Channel> channel;
    };
    struct State {
        std::mutex mutex;
        std::deque<Batch> waiting;
        bool running = false;  // a job is writing the line
        WriteSpeed speed;
    };
    static void run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace harvel::engine
