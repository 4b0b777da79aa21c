#pragma once
// The Content-Range of a 206 answer.

#include <cstdint>
#include <expected>
#include <optional>

#include "engine/error.h"
#include "engine/http/headers.h"

namespace harvel::engine {

struct ContentRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;               // inclusive
    std::optional<std::uint64_t> total;  // none for "*"
    bool operator==(const ContentRange&) const = default;
};

// "bytes start-end/total" (total may be "*"). Anything else, an absent or
// unreadable header included, is the BadRange error carrying the header's
// text (empty when there is none to show).
std::expected<ContentRange, DownloadError> parse_content_range(const HeaderList& headers);

}  // namespace harvel::engine
