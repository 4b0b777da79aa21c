// A failure the token caused counts as the cancellation, whatever the client
// made of it; the token is also checked before each wait begins.

#include "engine/request/client_waits.h"

#include "engine/http/curl_error.h"

namespace harvel::engine {

namespace {

// A failure that the token caused is the cancellation, whatever the client
// made of it.
DownloadError client_failure_of(ClientError error, const CancellationToken& cancel) {
    if (cancel.is_cancelled() || is_cancelled_error(error)) return DownloadError::Cancelled{};
    return DownloadError::from_client(std::move(error));
}

}  // namespace

asio::awaitable<std::expected<Response, DownloadError>> await_response(HttpClient client,
                                                                       Request request,
                                                                       CancellationToken cancel) {
    if (cancel.is_cancelled()) co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    auto sending = client.send(std::move(request), cancel);
    auto response = co_await std::move(sending);
    if (!response)
        co_return std::unexpected(client_failure_of(std::move(response.error()), cancel));
    co_return std::move(*response);
}

asio::awaitable<BodyRead> await_body_chunk(Body& body, CancellationToken cancel) {
    if (cancel.is_cancelled()) co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    auto reading = body.next_chunk(cancel);
    auto chunk = co_await std::move(reading);
    if (!chunk) co_return std::unexpected(client_failure_of(std::move(chunk.error()), cancel));
    co_return std::move(*chunk);
}

}  // namespace harvel::engine
