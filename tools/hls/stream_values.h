#pragma once
// A variant's RESOLUTION and CODECS, read as far as the program needs to
// know whether it can download and play the stream itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tools/hls/playlist_text.h"

namespace harvel::tools::hls {

// The first "WIDTHxHEIGHT" in the text; bad for a non-ASCII byte or a
// number beyond 32 bits.
Reading<std::pair<std::uint32_t, std::uint32_t>> parse_resolution(std::string_view text);

struct Codecs {
    std::string video;  // "none" when there is no picture
    std::string audio;  // "none" when there is no sound
};

// Bad for what the program cannot take: 10-bit AV1, VP9 profile 2, Dolby
// Vision, subtitles inside the variant, a non-ASCII byte. Two unknown
// pieces are taken as video and audio as written; anything else unknown is
// absent.
Reading<Codecs> parse_codecs(const std::optional<std::string_view>& value);

}  // namespace harvel::tools::hls
