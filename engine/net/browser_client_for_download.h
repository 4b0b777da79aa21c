#pragma once
// The browser-like client of one download, with the User-Agent its requests
// carry and the adapter binding they must keep to.

#include <expected>
#include <optional>
#include <string>

#include "engine/download.h"
#include "engine/error.h"
#include "engine/http/client.h"
#include "engine/http/headers.h"
#include "engine/net/adapter_binding.h"
#include "engine/request/download_client.h"
#include "engine/url.h"

namespace harvel::engine {

struct BrowserClient {
    HttpClient client;
    // Left unbound because the download's address is on this computer while
    // an adapter is bound: a request that leaves this computer must fail
    // with the Unbound route error instead.
    bool unbound_start = false;
    std::string user_agent;  // the header value every request carries
    AdapterBinding binding;  // a copy of the options'; a bound adapter is shared
};

// The request's own User-Agent when it has one (an empty one counts as
// none, and then the options' text is not asked either), else the options'
// text when it is a valid header value and not empty, else the program's
// current agent when that is a valid header value, else the old built-in
// agent.
std::string browser_agent_for(const DownloadOptions& options, const HeaderMap& headers);

// Only the builder can fail; its error is returned unchanged. `asked`: the
// proxy script's answer for `url` (see `client_base`).
std::expected<BrowserClient, DownloadError> browser_client_for_download(
    const DownloadOptions& options, const Url& url, const HeaderMap& headers,
    const std::optional<ScriptAnswer>& asked = std::nullopt);

}  // namespace harvel::engine
