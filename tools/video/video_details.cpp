/*
 * Turns info JSON into the records the choices work with: the text is read into raw records, the
 * formats are filtered and converted one by one, and the subtitle maps become sorted lists. The
 * duration is checked once for the whole video and passed down, and its absence switches size
 * estimates off. A direct file may therefore end up without sizes, which needs_size reports and
 * set_size then fills.
 */
#include "tools/video/video_details.h"

#include <algorithm>
#include <cmath>

#include "i18n/text_case.h"
#include "i18n/text_pieces.h"
#include "tools/video/saturating.h"

namespace harvel::tools {
namespace {

bool positive_finite(std::optional<double> value) { return value && *value > 0 && std::isfinite(*value); }

// The first source present wins: the exact size, yt-dlp's approximation, then bit rate times
// duration, where 800 kbit/s over 10 s gives 1,000,000 bytes.
std::optional<std::uint64_t> size_of(const RawFormat& raw, std::optional<double> usable_duration) {
    if (raw.filesize) return raw.filesize;
    if (raw.filesize_approx) return raw.filesize_approx;
    if (usable_duration && positive_finite(raw.tbr)) return bytes_of_rate(*raw.tbr, *usable_duration);
    return std::nullopt;
}

bool is_drm(const std::optional<json::JsonNode>& has_drm) {
    // Only a JSON true counts as protected; a format whose value is a text such as "maybe" stays
    // in the list.
    return has_drm && has_drm->kind == json::JsonNode::Kind::Boolean && has_drm->boolean;
}

}  // namespace

bool VideoDetails::needs_size() const {
    // none_of holds for an empty list, so a direct video without formats asks for a size as well.
    return direct && std::ranges::none_of(formats, [](const VideoFormat& f) { return f.size.has_value(); });
}

// Every format gets the same number, which suits a direct file, and from then on it counts as
// exact.
void VideoDetails::set_size(std::uint64_t bytes) {
    for (auto& format : formats) {
        format.size = bytes;
        format.size_is_estimate = false;
    }
}

VideoFormat video_format(const RawFormat& raw, std::optional<double> usable_duration) {
    VideoFormat format;
    if (positive_finite(raw.fps)) format.fps = raw.fps;
    format.size = size_of(raw, usable_duration);
    format.tbr = raw.tbr;
    format.language_preference = raw.language_preference;
    format.quality = raw.quality;
    format.audio_channels = raw.audio_channels;
    format.preference = raw.preference;
    format.format_id = raw.format_id;
    format.ext = raw.ext.value_or("");
    format.vcodec = raw.vcodec;
    format.acodec = raw.acodec;
    if (raw.dynamic_range && !i18n::equals_ignoring_ascii_case(*raw.dynamic_range, "SDR")) {
        format.dynamic_range = raw.dynamic_range;
    }
    format.height = raw.height;
    // An absent codec differs from "none", so a format that does not state its codecs is taken to
    // have both picture and sound.
    format.has_video = raw.vcodec != "none";
    format.has_audio = raw.acodec != "none";
    // Set from the exact field alone, so it is also true when there is no size at all; check size
    // before relying on it.
    format.size_is_estimate = !raw.filesize.has_value();
    // A substring test, because yt-dlp reports both "m3u8" and "m3u8_native".
    format.is_hls = raw.protocol && raw.protocol->find("m3u8") != std::string::npos;
    if (format.is_hls) format.playlist_url = raw.url;
    return format;
}

VideoDetails video_details(const RawVideo& raw) {
    VideoDetails details;
    details.duration = raw.duration;
    details.title = raw.title.value_or("video");
    // An absent optional does not equal true, so a missing field means not direct.
    details.direct = raw.direct == true;
    details.language = raw.language;
    // A plain file's formats are sized by the file itself, never by a guess.
    const std::optional<double> usable_duration =
        positive_finite(raw.duration) && !details.direct ? raw.duration : std::nullopt;
    for (const auto& format : raw.formats) {
        if (!is_drm(format.has_drm)) details.formats.push_back(video_format(format, usable_duration));
    }
    details.subtitles = subtitle_tracks(raw.subtitles);
    details.automatic_captions = subtitle_tracks(raw.automatic_captions);
    return details;
}

json::JsonRead<VideoDetails> parse_video_info(std::string_view text) {
    auto raw = read_raw_video(text);
    if (!raw) return std::unexpected(std::move(raw.error()));
    return video_details(*raw);
}

std::vector<SubtitleEntry> subtitle_tracks(const std::optional<RawSubMap>& map) {
    std::vector<SubtitleEntry> entries;
    if (!map) return entries;
    for (const auto& [code, tracks] : *map) {
        if (code == "live_chat" || code == "danmaku" || tracks.empty()) continue;
        std::string name = code;
        // The first track with a name decides. If that name is blank, the language code stands in
        // and later tracks are not tried.
        const auto named = std::ranges::find_if(tracks, [](const RawSub& t) { return t.name.has_value(); });
        if (named != tracks.end()) {
            const auto trimmed = i18n::trim_blanks(*named->name);
            if (!trimmed.empty()) name = trimmed;
        }
        entries.push_back({code, std::move(name)});
    }
    // Stability matters here: languages whose names compare equal keep the map's order, as the
    // comparison does not look at codes.
    std::ranges::stable_sort(entries, [](const SubtitleEntry& a, const SubtitleEntry& b) {
        return compare_subtitle_names(a, b) < 0;
    });
    return entries;
}

std::weak_ordering compare_subtitle_names(const SubtitleEntry& a, const SubtitleEntry& b) {
    // std::string compares as unsigned bytes, which is UTF-8's code point order.
    return i18n::unicode_lower(a.name) <=> i18n::unicode_lower(b.name);
}

}  // namespace harvel::tools
