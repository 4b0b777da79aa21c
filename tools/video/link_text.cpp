/*
 * Checks bytes one by one against ASCII letters, digits and a list of marks; blanks and non-ASCII
 * bytes need escaping, an empty text does not.
 */
#include "tools/video/link_text.h"

#include <algorithm>

namespace harvel::tools {

bool needs_url_escaping(std::string_view text) {
    constexpr std::string_view marks = "-._~:/?#[]@!$&'()*+,;=%";
    return std::ranges::any_of(text, [&](char c) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        return !alnum && marks.find(c) == std::string_view::npos;
    });
}

}  // namespace harvel::tools
