#pragma once
// One video as the choices, the look-up and the video job use it, made
// from yt-dlp's info JSON: its formats with an exact or estimated size and
// its two subtitle lists ordered by name.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/located_json.h"
#include "tools/video/info_records.h"

namespace harvel::tools {

struct VideoFormat {
    std::optional<double> fps;         // above zero and finite only
    std::optional<std::uint64_t> size;  // bytes
    std::optional<double> tbr;         // kbit/s
    std::optional<double> language_preference;
    std::optional<double> quality;
    std::optional<double> audio_channels;
    std::optional<double> preference;
    std::string format_id;
    std::string ext;  // empty when yt-dlp gives none
    std::optional<std::string> vcodec;
    std::optional<std::string> acodec;
    std::optional<std::string> dynamic_range;  // never "SDR"
    std::optional<std::uint32_t> height;
    bool has_video = true;
    bool has_audio = true;
    bool size_is_estimate = true;  // false only for yt-dlp's exact filesize
    bool is_hls = false;
    std::optional<std::string> playlist_url;  // an HLS format's media playlist
};

struct SubtitleEntry {
    std::string code;
    std::string name;

    bool operator==(const SubtitleEntry&) const = default;
};

struct VideoDetails {
    std::optional<double> duration;  // seconds
    std::string title;
    std::vector<VideoFormat> formats;
    std::vector<SubtitleEntry> subtitles;
    std::vector<SubtitleEntry> automatic_captions;
    std::optional<std::string> language;
    bool direct = false;              // yt-dlp took the link for a plain file
    bool js_runtime_trouble = false;  // set by the look-up, never by parsing

    // A direct file none of whose formats has a size: the caller finds the
    // file's size itself and hands it to set_size.
    bool needs_size() const;
    void set_size(std::uint64_t bytes);
};

VideoFormat video_format(const RawFormat& raw, std::optional<double> usable_duration);
VideoDetails video_details(const RawVideo& raw);
json::JsonRead<VideoDetails> parse_video_info(std::string_view text);

// A map's languages in code order, "live_chat", "danmaku" and languages
// without tracks left out, then ordered by name (compare_subtitle_names).
std::vector<SubtitleEntry> subtitle_tracks(const std::optional<RawSubMap>& map);

// Names in Unicode lower case compared as UTF-8 bytes; the code is not consulted.
std::weak_ordering compare_subtitle_names(const SubtitleEntry& a, const SubtitleEntry& b);

}  // namespace harvel::tools
