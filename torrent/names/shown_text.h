#pragma once
// A name or text a torrent brought, made safe to print or log: its control
// characters (C0, DEL and the C1 range written in UTF-8) escaped, so that a
// name holding CR LF cannot forge a log line nor an ESC drive the terminal.

#include <string>
#include <string_view>

namespace harvel::torrent {

// "\r", "\n", "\t" for those three, "\xNN" for the other single bytes and
// "\u00NN" for a C1 character; everything else as it is.
std::string shown_text(std::string_view text);

}  // namespace harvel::torrent
