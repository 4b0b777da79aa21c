#pragma once
// White space at both ends of a service's text, as Unicode's White_Space
// property names it (the no-break and ideographic spaces too).

#include <string_view>

namespace harvel::debrid {

std::string_view trim_white_space(std::string_view text);

}  // namespace harvel::debrid
