// One byte range read strictly, suffix ranges included; several ranges, or
// a malformed one, are ignored as the standard allows.

#include "testing/byte_range.h"

#include <algorithm>
#include <optional>

#include "testing/detail/text.h"

namespace harvel::testing {

namespace {

using detail::iequals;
using detail::parse_uint;
using detail::trim;

}  // namespace

RangeAnswer resolve_range(std::string_view value, std::uint64_t size) {
    value = trim(value);
    auto equals = value.find('=');
    if (equals == std::string_view::npos || !iequals(trim(value.substr(0, equals)), "bytes")) {
        return {};
    }
    std::string_view ranges_text = trim(value.substr(equals + 1));
    auto dash = ranges_text.find('-');
    // Several ranges would need multipart/byteranges; ignoring the header is
    // the answer the standard allows instead.
    if (dash == std::string_view::npos || ranges_text.find(',') != std::string_view::npos) return {};
    std::string_view first_text = trim(ranges_text.substr(0, dash));
    std::string_view last_text = trim(ranges_text.substr(dash + 1));
    auto first = parse_uint(first_text);
    auto last = parse_uint(last_text);
    if ((!first_text.empty() && !first) || (!last_text.empty() && !last)) return {};
    const RangeAnswer unsatisfiable{RangeVerdict::Unsatisfiable};

    if (!first) {  // suffix: the last n bytes
        if (!last) return {};
        if (*last == 0 || size == 0) return unsatisfiable;
        return {RangeVerdict::Satisfiable, size - std::min(*last, size), size - 1};
    }
    if (last && *last < *first) return {};
    if (*first >= size) return unsatisfiable;
    return {RangeVerdict::Satisfiable, *first, last ? std::min(*last, size - 1) : size - 1};
}

}  // namespace harvel::testing
