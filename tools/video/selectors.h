#pragma once
// A video item's selector: a yt-dlp format selector, handed on as it is or
// lightly rewritten, or one of the program's own sound conversions
// ("mp3:0", "mp3:320" … "mp3:128", "opus:", "flac:"), which extract the
// sound and convert it with ffmpeg.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::tools {

struct AudioConversion {
    std::string codec;                   // "mp3", "opus" or "flac"
    std::optional<std::string> quality;  // MP3 only: "0" or "320K" … in yt-dlp's audio-quality form

    bool operator==(const AudioConversion&) const = default;
};

// Absent: the text is a yt-dlp selector. Case counts; nothing is trimmed.
std::optional<AudioConversion> parse_audio_choice(std::string_view selector);
std::optional<std::string> mp3_quality(std::string_view selector);

// "ba", or "/ba" anywhere: yt-dlp is asked for the best sound somewhere.
bool selector_wants_best_audio(std::string_view selector);

// The job yields sound only: "ba" or a last alternative "/ba", one of the
// sound conversions, or a sound file's extension.
bool selector_is_audio(std::string_view selector, std::optional<std::string_view> ext);

bool is_audio_ext(std::string_view ext);

// An id that may be written into a selector as it is: letters, digits,
// '-', '.', '_', and none of the words of yt-dlp's selector language.
bool is_plain_format_id(std::string_view format_id);

// Each best-quality alternative first tried without HLS, then as it was.
std::string prefer_non_hls(std::string_view selector);

}  // namespace harvel::tools
