#pragma once
// The waits on the plain HTTP client that a download's cancellation ends:
// an answer's head, and the next chunk of its body. The client races the
// token itself; these turn its answers into the engine's errors.

#include <asio/awaitable.hpp>
#include <expected>

#include "engine/async/cancellation.h"
#include "engine/error.h"
#include "engine/http/client.h"
#include "engine/request/response_body.h"

namespace harvel::engine {

// The response once its head has arrived; Cancelled when the token ended
// the wait, else the client's failure through DownloadError::from_client.
// Build the request in a statement of its own (g++ 12, see client.h).
asio::awaitable<std::expected<Response, DownloadError>> await_response(HttpClient client,
                                                                       Request request,
                                                                       CancellationToken cancel);

// The next chunk, nothing at the end, Cancelled, or the read failure through
// DownloadError::from_client. `body` must outlive the wait.
asio::awaitable<BodyRead> await_body_chunk(Body& body, CancellationToken cancel);

}  // namespace harvel::engine
