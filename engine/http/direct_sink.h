#pragma once
// Where a body's bytes can go straight from curl's buffer, on the transfer
// thread, instead of being copied into a block for the reader's writer: the
// reader's file, while its disk keeps up. The reader arms one on its body
// (Body::write_directly); from then on every one of curl's writes is shown
// to it first. What it wrote reaches the reader as an empty chunk, in the
// body's order; what it leaves to the queue travels in a block as before.
// Either way the reader asks the sink what became of the bytes.

#include <cstdint>
#include <span>

namespace harvel::engine {

class DirectSink {
  public:
    enum class Taken : bool {
        Written,  // on the disk (or failed there): the reader gets an empty chunk
        Queued,   // the bytes go to the queue in a block
    };

    virtual ~DirectSink() = default;

    // Transfer thread. `bytes` are the body's from file offset `offset` on.
    virtual Taken write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace harvel::engine
