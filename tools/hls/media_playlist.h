#pragma once
// The media playlist of a master's first stream, checked before the
// program takes the master as its own download: a finished list (no live
// stream), no second master, no protection beyond AES-128.

#include <optional>
#include <string_view>

namespace harvel::tools::hls {

// The list's length in whole seconds (the EXTINF durations added, then
// truncated); none for a refused list, a negative or unreadable duration,
// or a total under one second.
std::optional<double> hls_media_duration(std::string_view text);

}  // namespace harvel::tools::hls
