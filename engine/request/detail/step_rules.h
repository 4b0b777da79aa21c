#pragma once
// The request step's decisions, one answer at a time: whether a 3xx between
// Drive hosts is followed, what a status means, whether an answer is the file
// or a page, and where a page leads. Pure over the step's own state, so the
// coroutine in request_step.cpp only sends, reads and waits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/error.h"
#include "engine/http/headers.h"
#include "engine/http/response_head.h"
#include "engine/url.h"
#include "engine/web/gdrive_page.h"
#include "engine/web/site_error.h"

namespace harvel::engine::detail {

// The most of a body read to judge it; an answer announcing more is not read.
inline constexpr std::size_t page_body_limit = 262'144;
// 3xx answers between Drive hosts followed in one call.
inline constexpr unsigned manual_redirect_limit = 20;
// Follow-ups that pages ask for in one call; at the limit an answer is taken
// as it is.
inline constexpr unsigned page_hop_limit = 5;

// Drive refused the file with a message; its open page is asked once, and the
// message stands unless that page leads to another download address.
struct DriveRetry {
    SiteError error;
    Url seen_at;  // the address of the page with the message
};

struct StepState {
    Url current;
    HeaderMap headers;
    unsigned redirects = 0;
    unsigned page_hops = 0;
    std::vector<std::string> page_cookies{};  // of the last answer judged as a page
    std::optional<DriveRetry> drive_retry{};
    bool open_page_tried = false;
};

// Ask `current` again after this wait (the state already moved there).
struct AskNext {
    std::chrono::nanoseconds delay{0};
};
// The answer, body unread, is the step's outcome.
struct TakeAnswer {};
// Read up to page_body_limit bytes; they decide (judge_page).
struct ReadPage {
    bool page = false;     // an HTML answer where it must not be one
    bool inspect = false;  // no type at all: the bytes tell file from page
};

using HeadVerdict = std::variant<TakeAnswer, AskNext, ReadPage, DownloadError>;
using PageVerdict = std::variant<AskNext, DownloadError>;

// Before the first request: links that are pages fail at once, and a Drive
// file link goes straight to its download address. Without a body only.
std::expected<StepState, DownloadError> start_step(Url url, HeaderMap headers, bool has_body);

// An answer whose head arrived for a request to `state.current`; `announced`
// is the body length the client reports before reading.
HeadVerdict judge_head(StepState& state, const ResponseHead& head,
                       std::optional<std::uint64_t> announced, bool has_body, bool file_expected);

// The inspected body is no page: the answer was the file, and the bytes it
// began with are gone, so the same address is asked once more.
bool is_unlabelled_file(const ReadPage& read, std::span<const std::uint8_t> bytes);
// Asks `final_url` again with the page's cookies, and ends the page follow-ups.
void ask_again(StepState& state, const Url& final_url);

// The body read for a ReadPage verdict, and what parse_gdrive_page made of it.
PageVerdict judge_page(StepState& state, const Url& final_url, const ReadPage& read,
                       std::span<const std::uint8_t> bytes, const GdrivePage& drive_page);

}  // namespace harvel::engine::detail
