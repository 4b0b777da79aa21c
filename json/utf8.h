#pragma once
// Whether bytes are UTF-8, the one text encoding JSON and the channel's
// lines allow: checked before a line is read, so that a peer's stray bytes
// are refused whole rather than replaced.

#include <string_view>

namespace harvel::json {

bool is_utf8(std::string_view bytes);

}  // namespace harvel::json
