#pragma once
// The first request of a fresh download: sent through the request step with
// retries, and asked once more with the program's own User-Agent when the
// server refuses the browser's.

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/http/headers.h"
#include "engine/request/plain_client.h"
#include "engine/request/request_step.h"
#include "engine/server/server_info.h"
#include "engine/url.h"

namespace harvel::engine {

class GetSet;

// What every first request of one download shares.
struct FirstRequestScope {
    std::shared_ptr<DownloadShared> shared;
    std::shared_ptr<GetSet> get_set;
    std::shared_ptr<ServerInfo> server;
    CancellationToken cancel;
    bool file_expected = false;
};

// Between two attempts of a download's first connection: the log line, the
// row shown retrying, the wait for the `retries`-th retry. False when the
// download was cancelled during the wait.
asio::awaitable<bool> pause_before_retry(DownloadShared& shared, const DownloadOptions& options,
                                         std::uint32_t retries, const DownloadError& error,
                                         const CancellationToken& cancel);

// Retries a transient failure while fewer than `options.retries` retries
// were made, logging each on connection 1 and waiting retry_wait between
// them. The outcome's `elapsed` covers its whole attempt, redirects
// included. `options` must outlive the call.
asio::awaitable<std::expected<RequestOutcome, DownloadError>> send_first_request(
    PlainClient client, Url url, HeaderMap headers, const DownloadOptions& options,
    FirstRequestScope scope);

struct AgentFallback {
    std::expected<RequestOutcome, DownloadError> outcome;
    PlainClient client;             // the client that carried the last request
    bool asked_as_program = false;  // that request carried the program's own agent
};

// Builds the download's plain client for `url` and sends the first request.
// A 403 while `options.fallback_agent` is set moves that agent into
// `options.user_agent` for good (so the switch happens once per options
// record) and asks once more on a new client. Fails only when a client
// cannot be built. `options` must outlive the call.
asio::awaitable<std::expected<AgentFallback, DownloadError>> with_agent_fallback(
    DownloadOptions& options, Url url, HeaderMap headers, FirstRequestScope scope);

}  // namespace harvel::engine
