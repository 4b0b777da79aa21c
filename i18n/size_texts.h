#pragma once
// The one way a size or a transfer rate becomes words, for every place that
// shows one (a row, the progress window, a log line, an error, the console,
// MCP): binary units (1 KB is 1024 bytes, nothing above GB), the language's
// digits and the catalogue's unit and plural rows, so the same bytes read
// the same everywhere.

#include <cstdint>
#include <string>

namespace harvel::i18n {

inline constexpr std::uint64_t kilobyte = 1024;
inline constexpr std::uint64_t megabyte = kilobyte * 1024;
inline constexpr std::uint64_t gigabyte = megabyte * 1024;

// "1 byte" and "1023 bytes" below 1 KB (the catalogue's plural rows), then
// KB, MB or GB with two fraction digits.
std::string size_text(std::uint64_t bytes);
// The progress window's: three fraction digits, KB for anything below 1 MB.
std::string size_text_precise(std::uint64_t bytes);
// A size in words that is a guess, not yet the real total: "about 32.00 MB".
std::string estimated_size_text(const std::string& size);
// KB/sec below 1 MB a second, else MB/sec, with three fraction digits; a
// negative rate or one that is not a number reads as none.
std::string speed_text(double bytes_per_second);

}  // namespace harvel::i18n
