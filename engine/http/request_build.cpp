// POST when the options carry a body, a browser agent for Google Drive when
// the agent is automatic, and the Range header of a segment.

#include "engine/http/request_build.h"

#include "engine/download.h"
#include "engine/web/gdrive_hosts.h"
#include "engine/web/user_agent.h"

namespace harvel::engine {

PreparedRequest prepare_request(const Url& url, std::optional<std::vector<std::uint8_t>> body,
                                const HeaderMap& headers, bool automatic_agent) {
    PreparedRequest request{.method = body ? RequestMethod::Post : RequestMethod::Get,
                            .url = url,
                            .body = std::move(body),
                            .headers = headers};
    if (automatic_agent && is_gdrive_url(url) && !request.headers.contains("User-Agent"))
        request.headers.emplace("User-Agent", std::string(default_browser_agent));
    return request;
}

std::optional<std::vector<std::uint8_t>> request_body(const DownloadOptions& options, bool drop,
                                                      HeaderMap& headers) {
    if (!options.body) return std::nullopt;
    if (drop) {
        for (const char* name : {"Content-Type", "Content-Length", "Content-Encoding"})
            headers.erase(name);
        return std::nullopt;
    }
    return options.body;
}

std::string range_header(std::uint64_t start, std::uint64_t count) {
    return "bytes=" + std::to_string(start) + "-" + std::to_string(start + count - 1);
}

}  // namespace harvel::engine
