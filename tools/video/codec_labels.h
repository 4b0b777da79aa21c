#pragma once
// The short names and ranks of the codec and range texts that yt-dlp and
// HLS playlists give for a format. Texts are optional: absent when the
// format does not give them. Only ASCII letters are folded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::tools {

// The video codec's rank, higher the better: 0 for "none", 1 when absent.
std::uint8_t codec_family(std::optional<std::string_view> codec);

// "H.264", "VP9", "AV1" … as a quality choice shows it; Dolby Vision is
// named by the codec it is built on.
std::optional<std::string> codec_label(std::optional<std::string_view> codec);

// SDR and unknown texts 1, then DV, HLG, HDR10, HDR10+, HDR12.
std::uint8_t dynamic_range_rank(std::optional<std::string_view> range);

// Lossless first (13), a format without sound ("none") last (0).
std::uint8_t audio_codec_rank(std::optional<std::string_view> codec);

}  // namespace harvel::tools
