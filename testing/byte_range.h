#pragma once
// Resolving a request's Range header against a representation's size.

#include <cstdint>
#include <string_view>

namespace harvel::testing {

enum class RangeVerdict : std::uint8_t {
    Ignore,         // absent, malformed or several ranges: answer 200 with the whole body
    Satisfiable,    // answer 206 with `first`..`last`
    Unsatisfiable,  // answer 416
};

struct RangeAnswer {
    RangeVerdict verdict = RangeVerdict::Ignore;
    std::uint64_t first = 0;
    std::uint64_t last = 0;  // inclusive

    bool operator==(const RangeAnswer&) const = default;
};

RangeAnswer resolve_range(std::string_view value, std::uint64_t size);

}  // namespace harvel::testing
