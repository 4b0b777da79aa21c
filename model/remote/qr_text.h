#pragma once
// A QR code drawn with block characters for a console with a dark
// background, as the command line's pairing output prints it: light
// modules are drawn, dark ones left blank, two module rows per line, and a
// light border of two modules around the code.

#include <string>
#include <string_view>

namespace harvel::model {

// Error correction L, the text as 8-bit data with its case kept; the empty
// text when it fits no QR version.
std::string qr_text(std::string_view text);

}  // namespace harvel::model
