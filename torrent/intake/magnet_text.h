#pragma once
// Whether a text (the clipboard, a pasted line, a dropped text, an
// argument) is a magnet link.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::torrent {

// The text trimmed of white space when it then starts with "magnet:?" in
// any letter case, its own case kept; else none.
std::optional<std::string> magnet_from_text(std::string_view text);

}  // namespace harvel::torrent
