#pragma once
// The one check of every address and name taken from outside (the channel,
// MCP, the browser's host, imports, the grabber): a control character would
// cut a request line, hide part of a name in a log or make it show other
// than it reads.

#include <string>
#include <string_view>

namespace harvel::i18n {

// A byte below 0x20 (NUL, a tab, a line break), DEL, a C1 control
// (U+0080-U+009F, NEL among them) or a direction control (U+202A-U+202E,
// U+2066-U+2069).
bool has_control_character(std::string_view text);

// The text with each of those written as an escape, so that it can be
// printed or logged as one line that reads as it is: "\x1b" for a byte,
// "\u0085" or "\u202e" for a character; everything else as it is.
std::string escape_control_characters(std::string_view text);

}  // namespace harvel::i18n
