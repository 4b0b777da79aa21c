#pragma once
// Reading the start of an answer's body: a page into memory up to a limit,
// or a peek at the first bytes that puts them back for the next reader.

#include <asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/error.h"
#include "engine/http/response.h"
#include "engine/request/response_body.h"

namespace harvel::engine {

// The body's first bytes, at most `limit` (fewer when it ends sooner); each
// chunk is awaited through await_body_chunk. The answer is used up.
asio::awaitable<std::expected<Chunk, DownloadError>> read_page_body(Response answer,
                                                                    CancellationToken cancel,
                                                                    std::size_t limit);
asio::awaitable<std::expected<Chunk, DownloadError>> read_page_body(Body body,
                                                                    CancellationToken cancel,
                                                                    std::size_t limit);

// Reads whole chunks until `count` bytes are in hand or the body ends, and
// puts them back in front of it (Body::put_back), so that the answer can
// still be handed on whole. (A ResponseBody's peek is read_body_prefix.)
asio::awaitable<std::expected<Chunk, DownloadError>> peek_body(Body& body,
                                                               const CancellationToken& cancel,
                                                               std::size_t count);

// Reads the first 1024 bytes and keeps them in front of the rest of the
// body; when they begin like a web page the body is dropped (its connection
// is not kept) and the answer is the WebPage kind. A read failure is
// returned unchanged.
asio::awaitable<std::expected<std::unique_ptr<ResponseBody>, DownloadError>> reject_web_page(
    std::unique_ptr<ResponseBody> body, CancellationToken cancel);

}  // namespace harvel::engine
