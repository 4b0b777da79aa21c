/*
 * Turns a master playlist's text into a list of streams, or into nothing when a part it relies on
 * does not read. The text is tested as a whole first, then its lines are passed over twice. The
 * renditions are grouped in the first pass because a variant may name a group written further
 * down. The variants of the second pass take their name and the place of their sound from those
 * groups. Both passes append to one stream list, and the checks on count, height and origin run
 * over the whole of it.
 */
#include "tools/hls/master_playlist.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/naming/unicode_text.h"
#include "tools/hls/playlist_text.h"
#include "tools/hls/playlist_url.h"
#include "tools/hls/stream_values.h"

namespace harvel::tools::hls {
namespace {

using MediaGroups = std::map<std::string, std::vector<AttributeMap>, std::less<>>;

// The view points into the map's own text, so it must not be used after the map is changed, moved
// from or destroyed.
std::optional<std::string_view> attribute(const AttributeMap& map, std::string_view name) {
    const auto found = map.find(name);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

// Follows the group id that `map` holds under `key` to that group's first rendition; null when the
// attribute is absent or names no known group. The pointer reaches into the group's vector, so it
// holds only while no rendition is added.
const AttributeMap* first_of_group(const MediaGroups& groups, const AttributeMap& map, std::string_view key) {
    const auto id = attribute(map, key);
    if (!id) return nullptr;
    const auto group = groups.find(*id);
    if (group == groups.end() || group->second.empty()) return nullptr;
    return &group->second.front();
}

// Tries the variant's own NAME, then the NAME of the first rendition in its VIDEO group, then the
// group id itself. VIDEO="hd" gives "720p" if that group's first entry has NAME="720p", and "hd"
// if the group is unknown.
std::optional<std::string> stream_name(const AttributeMap& map, const MediaGroups& groups) {
    if (const auto name = attribute(map, "NAME")) return std::string(*name);
    if (const AttributeMap* first = first_of_group(groups, map, "VIDEO"))
        if (const auto name = attribute(*first, "NAME")) return std::string(*name);
    if (const auto video = attribute(map, "VIDEO")) return std::string(*video);
    return std::nullopt;
}

std::optional<std::string_view> bandwidth_attribute(const AttributeMap& map) {
    if (const auto average = attribute(map, "AVERAGE-BANDWIDTH")) return average;
    return attribute(map, "BANDWIDTH");
}

// The name, else the bit rate's whole kbit/s (saturated at 64 bits).
std::string stream_format_id(const std::optional<std::string>& name, double tbr) {
    if (name) return *name;
    if (std::isnan(tbr)) return "0";
    // As a double this constant rounds up to 2^63, one past the largest 64-bit value. Hence `>=`
    // below: converting 2^63 itself would be undefined. Ordinary rates are cut, not rounded:
    // 1999.9 gives "1999".
    constexpr double limit = 9223372036854775807.0;
    if (tbr >= limit) return std::to_string(std::numeric_limits<std::int64_t>::max());
    if (tbr <= -limit) return std::to_string(std::numeric_limits<std::int64_t>::min());
    return std::to_string(static_cast<std::int64_t>(tbr));
}

// Keeps references to the lines and the base address, so both must outlive it. It serves a single
// read, which moves the gathered master out.
class MasterReader {
public:
    MasterReader(const std::vector<std::string_view>& lines, const engine::WhatwgUrl& base)
        : lines_(lines), base_(base) {}

    std::optional<HlsMaster> read(std::string title) {
        // The order matters: read_variants looks into the groups that read_media fills.
        if (!read_media() || !read_variants()) return std::nullopt;
        if (master_.streams.empty() || master_.streams.size() > max_streams) return std::nullopt;
        const UrlOrigin origin = url_origin(base_);
        // A variant without CODECS counts as having video, so it needs a RESOLUTION or the whole
        // master is refused. Audio renditions carry "none" as their video codec and pass without a
        // height.
        for (const HlsStream& stream : master_.streams)
            if ((stream.has_video() && !stream.height) || url_origin(stream.url) != origin) return std::nullopt;
        master_.title = std::move(title);
        return std::move(master_);
    }

private:
    bool read_media() {
        for (std::string_view line : lines_) {
            if (!line.starts_with("#EXT-X-MEDIA:")) continue;
            auto map = parse_attribute_list(line);
            if (!map) return false;
            const auto type = attribute(*map, "TYPE");
            const auto group = attribute(*map, "GROUP-ID");
            const auto name = attribute(*map, "NAME");
            // A rendition lacking one of the three is passed over, whereas an attribute list that
            // does not parse refuses the master.
            if (!type || !group || !name) continue;
            const auto uri = attribute(*map, "URI");
            if (uri && *type == "SUBTITLES") {
                const std::string language(attribute(*map, "LANGUAGE").value_or("und"));
                if (std::ranges::find(master_.subtitle_langs, language) == master_.subtitle_langs.end())
                    master_.subtitle_langs.push_back(language);
            } else if (uri && *type == "VIDEO") {
                return false;
            } else if (uri && *type == "AUDIO") {
                auto url = resolve_exact_url(base_, *uri);
                if (!url) return false;
                // The sound codec stays unset, which has_audio() counts as sound. GROUP-ID="aac"
                // with NAME="English" gives the id "aac-English".
                HlsStream& audio = master_.streams.emplace_back();
                audio.format_id = std::string(*group) + "-" + std::string(*name);
                audio.url = std::move(*url);
                audio.vcodec = "none";
            }
            // This comes last because `type`, `group`, `name` and `uri` are views into the map
            // moved here. Renditions without a URI are kept too: add_variant needs them to tell
            // whether the sound is separate.
            groups_[std::string(*group)].push_back(std::move(*map));
        }
        return true;
    }

    bool read_variants() {
        // The attributes of the latest #EXT-X-STREAM-INF line, waiting for the next address line.
        // Other tags and blank lines between the two do not disturb them.
        AttributeMap pending;
        for (std::string_view line : lines_) {
            if (line.starts_with("#EXT-X-STREAM-INF:")) {
                auto map = parse_attribute_list(line);
                if (!map) return false;
                pending = std::move(*map);
                continue;
            }
            const std::string_view trimmed = engine::trim_white_space(line);
            if (line.starts_with('#') || trimmed.empty()) continue;
            AttributeMap map = std::move(pending);
            // A moved-from map has no promised content. Once cleared, an address line without its
            // own tag meets an empty map and is refused for want of a bandwidth, instead of taking
            // over the previous variant's attributes.
            pending.clear();
            if (!add_variant(map, trimmed)) return false;
            if (master_.streams.size() > max_streams) return false;
        }
        return true;
    }

    // Appends one variant; false refuses the whole master, not just this stream. Optional
    // attributes have three outcomes: Bad refuses, Value is stored, and anything else leaves the
    // field unset.
    bool add_variant(const AttributeMap& map, std::string_view uri) {
        if (map.contains("PROGRESSIVE-URI")) return false;
        const auto bandwidth_text = bandwidth_attribute(map);
        if (!bandwidth_text) return false;
        const Reading<double> bandwidth = parse_decimal(*bandwidth_text);
        if (bandwidth.state != ReadState::Value) return false;
        HlsStream stream;
        const double tbr = bandwidth.value / 1000.0;
        // Written as a negation so that NaN is refused along with zero and negative rates. A
        // bandwidth of 2500000 gives 2500 kbit/s.
        if (!(tbr > 0)) return false;
        stream.tbr = tbr;
        const std::optional<std::string> name = stream_name(map, groups_);
        if (const auto resolution_text = attribute(map, "RESOLUTION")) {
            const auto resolution = parse_resolution(*resolution_text);
            if (resolution.state == ReadState::Bad) return false;
            if (resolution.state == ReadState::Value) {
                stream.width = resolution.value.first;
                stream.height = resolution.value.second;
            }
        }
        if (const auto rate_text = attribute(map, "FRAME-RATE")) {
            const auto rate = parse_decimal(*rate_text);
            if (rate.state == ReadState::Bad) return false;
            if (rate.state == ReadState::Value) stream.fps = rate.value;
        }
        const auto codecs = parse_codecs(attribute(map, "CODECS"));
        if (codecs.state == ReadState::Bad) return false;
        if (codecs.state == ReadState::Value) {
            stream.vcodec = codecs.value.video;
            stream.acodec = codecs.value.audio;
            // The sound comes from the audio rendition, not from this stream.
            const AttributeMap* audio = first_of_group(groups_, map, "AUDIO");
            // A rendition without a URI means that the sound is carried in the variant itself, so
            // its audio codec is kept.
            if (*stream.vcodec != "none" && audio && audio->contains("URI")) stream.acodec = "none";
        }
        stream.format_id = stream_format_id(name, tbr);
        auto url = resolve_exact_url(base_, uri);
        if (!url) return false;
        stream.url = std::move(*url);
        master_.streams.push_back(std::move(stream));
        return true;
    }

    const std::vector<std::string_view>& lines_;
    const engine::WhatwgUrl& base_;
    MediaGroups groups_;
    HlsMaster master_;
};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::optional<HlsMaster> read_hls_master(std::string_view text, const engine::WhatwgUrl& base) {
    const auto lines = split_playlist_lines(text);
    if (!lines) return std::nullopt;
    // The header must be the very first characters. The title marks catch web pages that merely
    // quote a playlist.
    if (!text.starts_with("#EXTM3U") || !contains(text, "#EXT-X-STREAM-INF:") || is_protected_playlist(text, *lines) ||
        contains(text, "<title") || contains(text, "og:title"))
        return std::nullopt;
    auto title = url_title(base);
    if (!title) return std::nullopt;
    return MasterReader(*lines, base).read(std::move(*title));
}

}  // namespace harvel::tools::hls
