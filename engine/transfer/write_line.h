#pragma once
// The write batches of one download, written to its part file one after
// another by a single job on the blocking pool. Writes to one file go one at
// a time anyway (the part file serialises them), so a job per batch would
// only wake a pool thread to wait its turn. Here a batch handed in while the
// line's job runs joins the line and is written by that job: a steady
// download wakes the pool far less often, and no pool thread waits on
// another. Each batch still has its own task, answered as soon as its own
// write ends.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/async/blocking_pool.h"
#include "engine/transfer/part_file.h"

namespace harvel::engine {

class WriteLine {
public:
    using Block = std::vector<std::uint8_t>;
    struct Written {
        IoResult result;
        std::vector<Block> blocks;  // handed back for reuse
    };

    WriteLine();

    // Writes `blocks` one after the other from `offset` on, after the
    // batches handed in before. The task holds the blocks again once
    // written; a write that throws is rethrown by the task's wait.
    BlockingTask<Written> submit(std::shared_ptr<PartFile> file, std::uint64_t offset,
                                 std::vector<Block> blocks);

private:
    struct Batch {
        std::shared_ptr<PartFile> file;
        std::uint64_t offset = 0;
        std::vector<Block> blocks;
        std::shared_ptr<BlockingTask<Written>::Channel> channel;
    };
    struct State {
        std::mutex mutex;
        std::deque<Batch> waiting;
        bool running = false;  // a job is writing the line
    };
    static void run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace harvel::engine
