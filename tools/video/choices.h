#pragma once
// What a looked-up video offers: one quality per picture group, other
// single files, the sound as the site has it and, with ffmpeg, converted
// sound; each with the selector the video job hands to yt-dlp. And the
// subtitle languages offered beside them.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/video/orderings.h"
#include "tools/video/video_details.h"

namespace harvel::tools {

// What a choice makes, which decides how it is worded when shown.
enum class ChoiceKind {
    Video,           // a picture height, with its sound
    File,            // another single file with picture and sound
    OriginalSound,   // the sound as the site has it
    ConvertedSound,  // the sound converted by ffmpeg
};

struct QualityChoice {
    ChoiceKind kind = ChoiceKind::Video;
    std::optional<std::uint64_t> size;  // bytes expected
    std::string selector;  // a VideoSpec selector
    std::string ext;       // of the file made
    std::optional<std::string> codec;
    std::optional<std::string> range;
    std::optional<std::uint32_t> height;
    std::optional<std::uint32_t> fps;
    std::optional<std::uint32_t> kbps;  // sound bit rate
    std::optional<std::uint32_t> file_kbps;  // a file's bit rate, named where several files are offered
    bool approx = false;  // an estimate, or yt-dlp may pick another format than the one sized

    bool is_audio() const;
};

struct SubtitleLanguage {
    std::string code;
    std::string name;
    bool automatic = false;  // from the site's automatic captions

    bool operator==(const SubtitleLanguage&) const = default;
};

// Without ffmpeg nothing is merged or converted, so fewer choices come.
std::vector<QualityChoice> video_choices(const VideoDetails& video, bool can_merge);

// One choice per height option, in order. `best_audio` (may be null) is
// paired with a soundless picture only when `can_merge`; a height in
// `hdr_heights` without a range of its own is labelled "SDR".
std::vector<QualityChoice> height_choices(const std::vector<VideoGroup>& options, const VideoFormat* best_audio,
                                          bool can_merge, const std::set<std::uint32_t>& hdr_heights);

// The choice's words in English, as the console and the records name it
// ("720p · H.264", "MP4 800 kbps", "Audio only original M4A", "Audio only
// MP3 320 kbps").
std::string choice_label(const QualityChoice& choice);

// A sound choice's type as its words name it: "M4A", "MP3 320 kbps", "MP3 VBR".
std::string sound_type(const QualityChoice& choice);

std::string choice_label(std::uint32_t height, std::string_view ext, const std::optional<std::string>& codec,
                         std::optional<std::uint32_t> fps, const std::optional<std::string>& range);

// The best pictures come without sound, so they need ffmpeg.
bool best_needs_merge(const VideoDetails& video);

bool can_embed_subtitles(const QualityChoice& choice);

// `user_language` is the interface language in the windows, "en" on the console.
std::vector<SubtitleLanguage> subtitle_languages(const VideoDetails& video, std::string_view user_language);

}  // namespace harvel::tools
