#pragma once
// The qualities a whole playlist is downloaded in: the best, six heights,
// the original sound and, with ffmpeg, six sound conversions. Built anew
// when needed; the playlist dialog keeps only the index of its choice.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::app::media {

struct QualityPreset {
    // Translated; a conversion's type ("MP3 VBR") is kept left to right
    // inside its sentence.
    std::string label;
    std::string selector;        // a yt-dlp selector or a sound conversion ("mp3:0")
    std::string_view extension;  // "mp4", "m4a", "mp3", "opus" or "flac"
    bool audio_label = false;  // a sound conversion
};

inline constexpr std::size_t default_preset = 3;  // "Up to 1080p"

// `full`: ffmpeg is there, so picture and sound may come apart and sound
// may be converted. The first eight labels and extensions are the same
// either way.
std::vector<QualityPreset> quality_presets(bool full);

// The entry at `index`, or the last one when the list is shorter than it
// was when the index was chosen. The list must not be empty.
const QualityPreset& preset_at(const std::vector<QualityPreset>& presets, std::size_t index);

}  // namespace harvel::app::media
