#pragma once
// What a request of a download sends: method, body and headers, decided
// before any client sees them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/headers.h"
#include "engine/url.h"

namespace harvel::engine {

struct DownloadOptions;

enum class RequestMethod : std::uint8_t { Get, Post };

struct PreparedRequest {
    RequestMethod method = RequestMethod::Get;
    Url url;
    std::optional<std::vector<std::uint8_t>> body;  // set exactly for Post
    HeaderMap headers;                              // set on the request last
};

// POST with the body when there is one, else GET, with a copy of the
// headers. With the automatic agent, a Google Drive address asked without a
// User-Agent gets the built-in browser agent: Drive answers other agents
// with a page instead of the file.
PreparedRequest prepare_request(const Url& url, std::optional<std::vector<std::uint8_t>> body,
                                const HeaderMap& headers, bool automatic_agent);

// The options' body for the next request. With `drop` set (a redirect turned
// the request into a GET) there is none, and the headers that described it
// (Content-Type, Content-Length, Content-Encoding) are removed.
std::optional<std::vector<std::uint8_t>> request_body(const DownloadOptions& options, bool drop,
                                                      HeaderMap& headers);

// "bytes=start-(start+count-1)"; count is at least 1.
std::string range_header(std::uint64_t start, std::uint64_t count);

}  // namespace harvel::engine
