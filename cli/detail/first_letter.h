#pragma once
// A text helper the parser's messages share: a library's message made to
// begin in lower case, as ours do.

#include <string>

namespace harvel::cli::detail {

// Messages of the libraries under us begin with a capital ("Bad scheme");
// ours begin in lower case.
inline std::string lower_first(std::string text) {
    if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z') text.front() += 'a' - 'A';
    return text;
}

}  // namespace harvel::cli::detail
