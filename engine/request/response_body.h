#pragma once
// Every byte a download receives comes out of a ResponseBody, whatever
// carried it: the plain HTTP client, the browser-like client, an FTP data
// connection, or bytes already read in front of one of these. A body is
// owned by one reader at a time.

#include <asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/error.h"
#include "engine/http/direct_sink.h"

namespace harvel::engine {

using Chunk = std::vector<std::uint8_t>;
// A chunk, nothing at the end of the body, or the failure that ended it.
using BodyRead = std::expected<std::optional<Chunk>, DownloadError>;

class ResponseBody {
public:
    enum class Kind : std::uint8_t { Plain, BrowserLike, Ftp, Prefixed };

    virtual ~ResponseBody() = default;
    virtual Kind kind() const = 0;

    // The next chunk; a cancelled token answers the Cancelled kind.
    virtual asio::awaitable<BodyRead> next_chunk(const CancellationToken& cancel) = 0;
    // The body's exact length when it is known.
    virtual std::optional<std::uint64_t> exact_length() const = 0;
    // Offers the later bytes to `sink` (engine/http/direct_sink.h), the next
    // byte not yet read standing at file offset `offset`. True: from then on
    // an empty chunk stands for direct_bytes() bytes the sink took. A body
    // that cannot (yet) answers false and stays as it was.
    virtual bool write_directly(std::shared_ptr<DirectSink> /*sink*/, std::uint64_t /*offset*/) {
        return false;
    }
    // Whether write_directly can ever answer true.
    virtual bool can_write_directly() const { return false; }
    virtual std::uint64_t direct_bytes() const { return 0; }
    // Lets go of the body, keeping its connection reusable where possible.
    // `ended`: the last read answered the end of the body.
    virtual asio::awaitable<void> release(bool ended, const CancellationToken& cancel) = 0;
};

// Bytes already read, kept in front of the rest of their body.
class PrefixedBody final : public ResponseBody {
public:
    PrefixedBody(Chunk kept, std::unique_ptr<ResponseBody> inner)
        : kept_(std::move(kept)), inner_(std::move(inner)) {}

    Kind kind() const override { return Kind::Prefixed; }
    asio::awaitable<BodyRead> next_chunk(const CancellationToken& cancel) override;
    std::optional<std::uint64_t> exact_length() const override { return inner_->exact_length(); }
    // Only once the kept bytes were read.
    bool write_directly(std::shared_ptr<DirectSink> sink, std::uint64_t offset) override;
    bool can_write_directly() const override { return inner_->can_write_directly(); }
    std::uint64_t direct_bytes() const override { return inner_->direct_bytes(); }
    asio::awaitable<void> release(bool ended, const CancellationToken& cancel) override;

    // The bytes still kept in front; empty once they were read.
    std::span<const std::uint8_t> kept() const;

private:
    std::optional<Chunk> kept_;
    std::unique_ptr<ResponseBody> inner_;
};

// Every reader of a transfer's body reads through this.
asio::awaitable<BodyRead> next_chunk_or_cancel(ResponseBody& body, const CancellationToken& cancel);

// Reads whole chunks while fewer than `limit` bytes are held and the body
// goes on (so the last chunk may carry it past the limit), and keeps them in
// front of the rest. A cancellation answers the Cancelled kind; a read
// error is answered as it came.
asio::awaitable<std::expected<std::unique_ptr<PrefixedBody>, DownloadError>> read_body_prefix(
    std::unique_ptr<ResponseBody> body, std::size_t limit, const CancellationToken& cancel);

}  // namespace harvel::engine
