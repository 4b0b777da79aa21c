#pragma once
// Whether an address still serves the expected file with byte ranges,
// asked before segments of a known file are fetched again from it (on
// resume, and when a download's address seems to have stopped working).
// One request for the first byte goes through the request step, so
// redirects, pages and cookies are handled as for a download's first
// request. The probe never fails: an address that does not pass is nothing,
// and a caller that must tell cancellation apart checks its token.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/http/headers.h"
#include "engine/request/plain_client.h"
#include "engine/url.h"

namespace harvel::engine {

class DownloadShared;
class LinkResolver;

struct ProbeResult {
    Url url;            // the final address of the partial answer
    HeaderMap headers;  // as the request step left them, without the probe's Range
};

// With a body the probe is a POST and the resolver is not asked. Only a 206
// whose Content-Range states a total equal to `expected_size` passes; the
// answer's body is never read. The answer is noted in the client's server
// record as every other answer of the download is.
asio::awaitable<std::optional<ProbeResult>> probe_range(
    std::optional<std::vector<std::uint8_t>> body, std::uint64_t expected_size,
    std::shared_ptr<LinkResolver> resolver, PlainClient client, Url url, HeaderMap headers,
    CancellationToken cancel, std::shared_ptr<DownloadShared> shared, bool automatic_agent);

}  // namespace harvel::engine
