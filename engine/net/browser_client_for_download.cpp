// The agent chosen: the request's own, the options', the current browser's,
// then the legacy one; the builder gets it only when it is plain text.

#include "engine/net/browser_client_for_download.h"

#include <optional>

#include "engine/web/browser_client.h"
#include "engine/web/user_agent.h"

namespace harvel::engine {

std::string browser_agent_for(const DownloadOptions& options, const HeaderMap& headers) {
    std::optional<std::string> candidate;
    if (const auto own = headers.find("User-Agent"); own != headers.end()) {
        candidate = own->second;
    } else if (is_valid_header_value(options.user_agent)) {
        candidate = options.user_agent;
    }
    if (candidate && !candidate->empty()) return *candidate;
    std::string current = current_user_agent();
    if (is_valid_header_value(current)) return current;
    return std::string(legacy_browser_agent);
}

std::expected<BrowserClient, DownloadError> browser_client_for_download(
    const DownloadOptions& options, const Url& url, const HeaderMap& headers,
    const std::optional<ScriptAnswer>& asked) {
    std::string agent = browser_agent_for(options, headers);
    // The builder takes the agent as text: anything beyond visible ASCII
    // and tabs would not survive as one.
    std::string agent_text = is_header_text(agent) ? agent : std::string();
    auto built = build_browser_client(options, url, std::move(agent_text), asked);
    if (!built) return std::unexpected(std::move(built.error()));
    return BrowserClient{.client = std::move(built->client),
                         .unbound_start = built->unbound_start,
                         .user_agent = std::move(agent),
                         .binding = options.adapter};
}

}  // namespace harvel::engine
