#pragma once
// yt-dlp's info JSON as it comes: the first look at a look-up answer, one
// video with its formats and subtitle maps, and one line of a flat playlist
// listing. Only the keys below are read; every other key is skipped (its
// value must still be JSON). A wrongly typed known key, a known key given
// twice or a format without its id refuses the whole text.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/container_sinks.h"
#include "json/record_sink.h"

namespace harvel::tools {

// A size that counts only when it is a number above zero; any other value
// (a text, a flag, a container, zero or less) is no size and no fault.
using LenientSize = std::optional<std::uint64_t>;

struct RawKind {
    std::optional<std::string> type;  // "_type": "playlist" marks a playlist
    std::optional<std::string> title;
    std::optional<std::uint64_t> playlist_count;
};

struct RawFormat {
    std::string format_id;
    std::optional<std::string> ext;
    std::optional<std::uint32_t> height;
    std::optional<double> fps;
    std::optional<std::string> vcodec;
    std::optional<std::string> acodec;
    LenientSize filesize;
    LenientSize filesize_approx;
    std::optional<double> tbr;  // kbit/s
    std::optional<std::string> protocol;
    std::optional<std::string> url;  // an HLS format's media playlist
    std::optional<std::string> dynamic_range;
    std::optional<double> language_preference;
    std::optional<double> quality;
    std::optional<double> audio_channels;
    std::optional<double> preference;
    std::optional<json::JsonNode> has_drm;  // only the value true matters
};

struct RawSub {
    std::optional<std::string> name;
};

// Language key to its tracks, in byte order of the key.
using RawSubMap = std::map<std::string, std::vector<RawSub>>;

struct RawVideo {
    std::optional<std::string> title;
    std::optional<double> duration;  // seconds
    std::vector<RawFormat> formats;
    std::optional<RawSubMap> subtitles;
    std::optional<RawSubMap> automatic_captions;
    std::optional<std::string> language;
    std::optional<bool> direct;
};

struct RawEntry {
    std::optional<std::string> id;
    std::optional<std::string> url;
    std::optional<std::string> webpage_url;
    std::optional<std::string> title;
    std::optional<double> duration;
    std::optional<std::uint64_t> playlist_index;
    std::optional<std::uint64_t> playlist_count;
    std::optional<std::string> playlist_title;
    std::optional<std::string> availability;
};

json::JsonRead<LenientSize> read_lenient_size(const json::JsonNode& node);

json::JsonRead<RawKind> read_raw_kind(std::string_view text);
json::JsonRead<RawVideo> read_raw_video(std::string_view text);
json::JsonRead<RawEntry> read_raw_entry(std::string_view text);

}  // namespace harvel::tools

namespace harvel::json {

template <>
struct RecordFields<tools::RawKind> {
    using R = tools::RawKind;
    static constexpr std::string_view name = "RawKind";
    static constexpr std::tuple fields{field<&R::type>("_type"), field<&R::title>("title"),
                                       field<&R::playlist_count>("playlist_count")};
};

template <>
struct RecordFields<tools::RawFormat> {
    using R = tools::RawFormat;
    static constexpr std::string_view name = "RawFormat";
    static constexpr std::tuple fields{
        required_field<&R::format_id>("format_id"),
        field<&R::ext>("ext"),
        field<&R::height>("height"),
        field<&R::fps>("fps"),
        field<&R::vcodec>("vcodec"),
        field<&R::acodec>("acodec"),
        hooked_field<&R::filesize, &tools::read_lenient_size>("filesize"),
        hooked_field<&R::filesize_approx, &tools::read_lenient_size>("filesize_approx"),
        field<&R::tbr>("tbr"),
        field<&R::protocol>("protocol"),
        field<&R::url>("url"),
        field<&R::dynamic_range>("dynamic_range"),
        field<&R::language_preference>("language_preference"),
        field<&R::quality>("quality"),
        field<&R::audio_channels>("audio_channels"),
        field<&R::preference>("preference"),
        field<&R::has_drm>("has_drm")};
};

template <>
struct RecordFields<tools::RawSub> {
    using R = tools::RawSub;
    static constexpr std::string_view name = "RawSub";
    static constexpr std::tuple fields{field<&R::name>("name")};
};

template <>
struct RecordFields<tools::RawVideo> {
    using R = tools::RawVideo;
    static constexpr std::string_view name = "RawVideo";
    static constexpr std::tuple fields{field<&R::title>("title"),
                                       field<&R::duration>("duration"),
                                       field<&R::formats>("formats"),
                                       field<&R::subtitles>("subtitles"),
                                       field<&R::automatic_captions>("automatic_captions"),
                                       field<&R::language>("language"),
                                       field<&R::direct>("direct")};
};

template <>
struct RecordFields<tools::RawEntry> {
    using R = tools::RawEntry;
    static constexpr std::string_view name = "RawEntry";
    static constexpr std::tuple fields{field<&R::id>("id"),
                                       field<&R::url>("url"),
                                       field<&R::webpage_url>("webpage_url"),
                                       field<&R::title>("title"),
                                       field<&R::duration>("duration"),
                                       field<&R::playlist_index>("playlist_index"),
                                       field<&R::playlist_count>("playlist_count"),
                                       field<&R::playlist_title>("playlist_title"),
                                       field<&R::availability>("availability")};
};

}  // namespace harvel::json
