#pragma once
// What a fresh download's first answer says about the file, before any
// file is touched: its size, whether the server serves byte ranges, how
// many connections the download may use, what later requests send and what
// the resume sidecar records.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "engine/download.h"
#include "engine/error.h"
#include "engine/hash.h"
#include "engine/http/headers.h"
#include "engine/request/first_answer.h"
#include "engine/state/validators.h"

namespace harvel::engine {

struct AnswerFacts {
    std::optional<std::uint64_t> size;
    bool ranges_proven = false;     // the answer was 206
    bool ranges_announced = false;  // 206, or Accept-Ranges names bytes
    std::uint32_t connections = 1;
    std::chrono::nanoseconds take_over_after{};
    // What every later request of the download sends.
    HeaderMap later_headers;  // as the first request went out, without Range
    std::optional<std::vector<std::uint8_t>> later_body;
    bool single = false;     // a body is repeated while ranges are not proven
    bool final_get = false;  // the options' body is dropped: a redirect made it a GET
    std::optional<Hash> checksum;
    Validators validators;
    std::optional<std::chrono::system_clock::time_point> server_time;
    std::optional<std::string> content_type;
    std::string content_coding;  // content_coding() of the answer: what every piece must repeat
    // Last-Modified as sent, for the pieces to repeat: kept as a validator,
    // or with no Date beside it that could show it made up per answer.
    std::optional<std::string> answer_modified;
};

// Fails with BadRange for a 206 whose Content-Range is unreadable or does
// not start at 0, and with HttpStatus for anything but 200 and 206.
std::expected<AnswerFacts, DownloadError> read_answer_facts(const FirstAnswer& answer,
                                                            const DownloadOptions& options);

// Twice the first request's time: a connection slower than that to answer
// is worth taking work from. Never below 20 ms, which a fast local server
// would otherwise make a hair trigger.
std::chrono::nanoseconds take_over_time(std::chrono::nanoseconds first_request);

// The options' count; 1 on the browser-like client, whose sessions a site
// watches; at most a known, non-zero learned limit of the host.
std::uint32_t connection_count(const DownloadOptions& options, bool browser_like,
                               std::optional<std::uint32_t> learned_limit);

// An Accept-Ranges header with a "bytes" token (blanks around it and the
// letters' case do not matter).
bool announces_byte_ranges(const HeaderList& headers);

// "Connected to {}{}: {}, size {}".
std::string connected_line(const ResponseHead& head, const Url& asked,
                           std::optional<std::uint64_t> size);

}  // namespace harvel::engine
