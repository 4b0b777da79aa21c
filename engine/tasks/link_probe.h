#pragma once
// Finding out what a link leads to before it is downloaded: the final
// address, the file name, the size, whether the server answered with a web
// page, and what is known of the server. For an HTTP link whose answer
// starts at byte 0 the open answer is kept, so that the download can go on
// reading it instead of asking again.
//
// Every request is a GET (a POST with the options' body) of the whole
// resource: no HEAD, no Range. The body is left unread except for two small
// peeks, whose bytes stay in front of it. Nothing is retried except the one
// 403 retry with the options' fallback agent, the one switch to the
// browser-like client after a bot check, and the next FTP address after a
// connection failure.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/http/headers.h"
#include "engine/request/prefetched_answer.h"
#include "engine/server/server_info.h"
#include "engine/url.h"

namespace harvel::engine {

struct LinkAnswer {
    // 200: the body's length; 206: the Content-Range total; else the link
    // resolver's size; FTP: the size the server reported.
    std::optional<std::uint64_t> size;
    Url url;  // after every redirect; the resolver's address; FTP: the link
    std::string file_name;
    std::optional<ServerSnapshot> server;  // none for FTP and when nothing was identified
    bool is_web_page = false;  // an HTML type and no Content-Disposition
    // The open answer: for a 200, or a 206 from byte 0. Hand it to
    // Download::start_with_answer, or drop it to close its connection.
    std::optional<PrefetchedAnswer> continuation;
};

// `cancel` drops the probe at its next wait, with the requests in flight;
// it then ends with the Cancelled kind.
asio::awaitable<std::expected<LinkAnswer, DownloadError>> probe_link(Url address,
                                                                     HeaderMap headers,
                                                                     DownloadOptions options,
                                                                     CancellationToken cancel);

// What a list's link check and the video look-up keep of a probe: the
// answer without its open connection, or a compact failure.
struct LinkSummary {
    std::optional<std::uint64_t> size;
    Url url;
    std::string file_name;
    std::optional<ServerSnapshot> server;
    bool is_web_page = false;
};

struct ProbeFailure {
    enum class Kind : std::uint8_t {
        Refused,  // 401 or 403
        Gone,     // 404 or 410, with the status
        Busy,     // 429 or 503, or a busy server's own answer
        Other,    // `text` says what
    };
    Kind kind = Kind::Other;
    std::optional<std::uint16_t> status{};
    std::string text{};  // the error's user text
    bool operator==(const ProbeFailure&) const = default;
};

ProbeFailure compact_probe_outcome(const DownloadError& error);

// Drops the continuation, closing its connection.
std::expected<LinkSummary, ProbeFailure> summarize_probe(
    std::expected<LinkAnswer, DownloadError> outcome);

}  // namespace harvel::engine
