// A locked stack of spare blocks; the lock is taken once per block, never
// per write of curl's.

#include "engine/http/block_pool.h"

#include <utility>

namespace harvel::engine {

BlockPool& BlockPool::shared() {
    // Never destroyed: a transfer thread still ending at the process's
    // exit gives its blocks back after the statics are gone.
    static BlockPool* const pool = new BlockPool;
    return *pool;
}

Chunk BlockPool::take() {
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            Chunk block = std::move(spare_.back());
            spare_.pop_back();
            return block;
        }
        ++made_;
    }
    Chunk block;
    block.reserve(block_bytes);
    return block;
}

void BlockPool::give(Chunk block) {
    if (block.capacity() != block_bytes) return;
    block.clear();
    std::lock_guard lock(mutex_);
    if (spare_.size() < kept_most) spare_.push_back(std::move(block));
}

void BlockPool::shrink() {
    std::vector<Chunk> freed;
    {
        std::lock_guard lock(mutex_);
        freed.swap(spare_);
    }
}

std::size_t BlockPool::spare() const {
    std::lock_guard lock(mutex_);
    return spare_.size();
}

std::size_t BlockPool::made() const {
    std::lock_guard lock(mutex_);
    return made_;
}

}  // namespace harvel::engine
