// The waits: a busy server's own, capped at five minutes, else the options'
// delay doubled with each further attempt, capped at thirty seconds.

#include "engine/http/retry_rules.h"

#include <algorithm>

#include "engine/download.h"

namespace harvel::engine {

namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds longest_server_wait = std::chrono::seconds(300);
constexpr nanoseconds longest_backoff = std::chrono::seconds(30);
constexpr std::uint32_t most_doublings = 10;

}  // namespace

bool is_supported_url(const Url& url) { return is_supported_scheme(url.scheme()); }

bool is_supported_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ftps" || scheme == "ftpes";
}

bool is_forbidden(const DownloadError& error) {
    const auto* status = error.get<DownloadError::HttpStatus>();
    return status && status->status == 403;
}

bool needs_browser_retry(const DownloadError& error) {
    const auto* status = error.get<DownloadError::HttpStatus>();
    return error.is<DownloadError::BotCheck>() || (status && status->status == 412);
}

std::optional<nanoseconds> retry_wait(const DownloadOptions& options, std::uint32_t attempt,
                                      const DownloadError& last) {
    if (const auto* busy = last.get<DownloadError::ServerBusy>(); busy && busy->retry_after)
        return std::min(*busy->retry_after, longest_server_wait);
    if (attempt < 2) return std::nullopt;
    // Compared in the options' own unit, since a huge delay would overflow
    // as nanoseconds; one below the cap times 2^10 fits easily.
    const auto delay = std::max(options.retry_delay, std::chrono::milliseconds::zero());
    if (delay >= std::chrono::duration_cast<std::chrono::milliseconds>(longest_backoff))
        return longest_backoff;
    const std::uint32_t doublings = std::min(attempt - 2, most_doublings);
    return std::min(nanoseconds(delay) * (std::int64_t{1} << doublings), longest_backoff);
}

}  // namespace harvel::engine
