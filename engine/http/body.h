#pragma once
// The unread body of a response, read chunk by chunk. Owned by one reader.
// Dropping it (or cancel) ends the transfer and gives its easy handle back;
// a body read to its end leaves its connection in the client's pool.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <asio/awaitable.hpp>

#include "engine/async/cancellation.h"
#include "engine/http/body_queue.h"
#include "engine/http/direct_sink.h"

namespace harvel::engine {

class CurlTransfer;

class Body {
  public:
    Body() = default;  // an empty body, already at its end
    Body(std::shared_ptr<CurlTransfer> transfer, std::optional<std::uint64_t> content_length);
    Body(Body&& other) noexcept = default;
    Body& operator=(Body&& other) noexcept;
    ~Body();

    // The next chunk, nothing at the end (and at every call after it), or
    // the failure that ended the body. With `cancel`: a cancellation while
    // waiting ends the transfer and answers cancelled_error() (curl_error.h).
    asio::awaitable<ChunkResult> next_chunk();
    asio::awaitable<ChunkResult> next_chunk(CancellationToken cancel);

    // The body's length as announced (Content-Length), when it is exact for
    // the bytes this body delivers: nothing for a decoded or chunked body.
    std::optional<std::uint64_t> content_length() const { return content_length_; }

    // Ends the transfer now; later reads answer cancelled_error().
    void cancel();

    // Offers the body's later bytes to `sink` first (direct_sink.h), the
    // next byte not yet read standing at file offset `offset`; from then on
    // an empty chunk stands for direct_bytes() bytes the sink wrote. False,
    // and nothing armed, while bytes put back are still unread.
    bool write_directly(std::shared_ptr<DirectSink> sink, std::uint64_t offset);
    std::uint64_t direct_bytes() const;

    // Puts bytes already read back in front: the next read answers them
    // before anything the transfer still delivers. Bytes put back earlier
    // must have been read again first (they are replaced).
    void put_back(Chunk bytes);

    // The bound of the body's queue, the most it ever held, and how often
    // the transfer waited for the reader.
    std::size_t queue_limit() const;
    std::size_t peak_queued_bytes() const;
    std::size_t pauses() const;

  private:
    std::shared_ptr<CurlTransfer> transfer_;
    std::optional<std::uint64_t> content_length_ = 0;
    std::optional<Chunk> front_;
};

}  // namespace harvel::engine
