#pragma once
// The body of an HTTP client's answer as a download reads it: the plain
// client's, or the browser-like client's, whose failures read as the
// connection's (a lost or timed-out connection, or the adapter's refusal).

#include <cstdint>
#include <optional>

#include "engine/http/body.h"
#include "engine/request/response_body.h"

namespace harvel::engine {

class PlainBody final : public ResponseBody {
public:
    explicit PlainBody(Body body, Kind kind = Kind::Plain) : body_(std::move(body)), kind_(kind) {}

    Kind kind() const override { return kind_; }
    // Empty chunks are skipped. The client's failure becomes a DownloadError
    // (from_client, or from_io_chain for the browser-like client); a read the
    // token ended answers the Cancelled kind.
    asio::awaitable<BodyRead> next_chunk(const CancellationToken& cancel) override;
    // The announced length, when it is exact for the bytes delivered.
    std::optional<std::uint64_t> exact_length() const override { return body_.content_length(); }
    // Once armed, empty chunks are the sink's and reach the reader.
    bool write_directly(std::shared_ptr<DirectSink> sink, std::uint64_t offset) override;
    bool can_write_directly() const override { return true; }
    std::uint64_t direct_bytes() const override { return body_.direct_bytes(); }
    // Without `ended` one more chunk is read first and thrown away: a body
    // that had only its end left then finishes cleanly and its connection
    // stays in the client's pool; any other is cut off with its connection.
    asio::awaitable<void> release(bool ended, const CancellationToken& cancel) override;

private:
    Body body_;
    Kind kind_;
    bool direct_ = false;
};

}  // namespace harvel::engine
