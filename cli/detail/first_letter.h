#pragma once

#include <string>

namespace harvel::cli::detail {

// Messages of the libraries under us begin with a capital ("Bad scheme");
// ours begin in lower case.
inline std::string lower_first(std::string text) {
    if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z') text.front() += 'a' - 'A';
    return text;
}

}  // namespace harvel::cli::detail
