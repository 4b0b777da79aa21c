#pragma once
// The byte blocks a download's body travels in. The transfer thread copies
// curl's bytes straight into a block, the reader gets the block whole, and
// a writer that is done with it gives it back here: a steady download then
// allocates nothing per chunk, and each byte is copied once on its way from
// the socket to the disk.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace harvel::engine {

using Chunk = std::vector<std::uint8_t>;

class BlockPool {
  public:
    // The size of a block: the size of one write to the part file.
    static constexpr std::size_t block_bytes = 262'144;  // 256 KiB
    // Emptied blocks kept for the next download; the others are freed.
    static constexpr std::size_t kept_most = 16;

    // The process's pool, which the transfer threads and the writers share.
    static BlockPool& shared();

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Any thread. An empty block with room for `block_bytes`.
    Chunk take();
    // Any thread. A block that did not come from a pool is freed.
    void give(Chunk block);
    // Any thread: frees the spare blocks, once a download that used them
    // is over; a steady download takes them back from the allocator.
    void shrink();
    std::size_t spare() const;

    // Blocks made so far, for checking that a steady download reuses them.
    std::size_t made() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Chunk> spare_;
    std::size_t made_ = 0;
};

}  // namespace harvel::engine
