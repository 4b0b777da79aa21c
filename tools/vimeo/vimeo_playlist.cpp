/*
 * Recognises Vimeo playlist addresses and turns a playlist's JSON text into an info document for
 * yt-dlp. vimeo_playlist_info checks the document itself, then hands the "audio" and "video" lists
 * in turn to one Converter, which appends a format for each stream it takes to a shared array.
 * Addresses are resolved in a chain: the document's base against the playlist, the stream's base
 * against that, the segment against the stream's base. Apart from streams of another MIME type,
 * which are passed over, a failed check anywhere gives up the whole document.
 */
#include "tools/vimeo/vimeo_playlist.h"

#include <array>
#include <cmath>

#include "i18n/base64.h"
#include "tools/hls/playlist_url.h"

namespace harvel::tools::vimeo {
namespace {

using nlohmann::json;

// These limits bound the work one document can cause: streams per list, segments per stream, and
// base64 characters per init segment. 1'048'576 characters decode to at most 786'432 bytes.
constexpr std::size_t max_streams = 100;
constexpr std::size_t max_segments = 10'000;
constexpr std::size_t max_init_segment_text = 1'048'576;

// A missing key, null and false all count as off. Any other value counts as on, even 0 or an empty
// object, so an unfamiliar form of the flag leads to a refusal.
bool is_off(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() || (found->is_boolean() && !found->get<bool>());
}

// Points into `object` rather than copying, so the result is valid only while the document lives
// unchanged. A value of another type is treated like a missing one, which lets callers use get_ref
// afterwards without a type error.
const json* text_at(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? &*found : nullptr;
}

const json* number_at(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? &*found : nullptr;
}

json copy_or_null(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? json(nullptr) : *found;
}

// One pass over the bytes through a 4-byte window: the boxes that mark an
// encrypted track, wherever they sit.
bool names_protection(const std::vector<std::uint8_t>& bytes) {
    constexpr std::array<std::string_view, 4> marks{"encv", "enca", "sinf", "pssh"};
    // Writing the bound as i + 4 <= size keeps inputs shorter than four bytes out of the loop;
    // size - 4 would wrap round. Box structure is not followed, so the same four letters occurring
    // by chance in other data also count as a mark.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
        const std::string_view window(reinterpret_cast<const char*>(bytes.data() + i), 4);
        for (std::string_view mark : marks)
            if (window == mark) return true;
    }
    return false;
}

bool is_plain_init_segment(std::string_view text) {
    // The length is checked before decoding, so an oversized text costs no allocation.
    if (text.size() > max_init_segment_text) return false;
    const auto bytes = i18n::decode_base64_strict(text);
    if (!bytes || bytes->size() < 8) return false;
    // An MP4 box starts with a four-byte size followed by its four-byte type. The type is
    // therefore at offset 4, and at least 8 bytes are needed to read it.
    if (std::string_view(reinterpret_cast<const char*>(bytes->data() + 4), 4) != "ftyp") return false;
    return !names_protection(*bytes);
}

// Keeps a reference to the playlist address, which must outlive the converter, and works out its
// origin once for comparison with each segment.
class Converter {
public:
    explicit Converter(const engine::WhatwgUrl& playlist) : playlist_(playlist), origin_(hls::url_origin(playlist)) {}

    // The kept streams of one list; false when the list fails.
    bool read_list(const json& document, const char* key, const engine::WhatwgUrl& base, json& formats) {
        const auto list = document.find(key);
        if (list == document.end() || !list->is_array() || list->size() > max_streams) return false;
        const bool audio = std::string_view(key) == "audio";
        // One bad entry fails the list, but formats of earlier entries have already been appended
        // by then. After false the caller must drop `formats`.
        for (const json& entry : *list) {
            if (!entry.is_object() || !is_off(entry, "drm")) return false;
            if (const json* format = text_at(entry, "format"); !format || *format != "dash") return false;
            const json* mime = text_at(entry, "mime_type");
            if (!mime) return false;
            // This comes after the protection and format checks, so a protected stream fails the
            // list even when its type would have been skipped.
            if (*mime != "video/mp4" && *mime != "audio/mp4") continue;
            auto format = stream_format(entry, base, audio);
            if (!format) return false;
            formats.push_back(std::move(*format));
        }
        return true;
    }

private:
    std::optional<json> stream_format(const json& entry, const engine::WhatwgUrl& base, bool audio) {
        const json* codecs = text_at(entry, "codecs");
        const json* duration = number_at(entry, "duration");
        const json* init = text_at(entry, "init_segment");
        if (!codecs || !duration || !init) return std::nullopt;
        const double seconds = duration->get<double>();
        if (!std::isfinite(seconds) || !(seconds > 0)) return std::nullopt;
        const std::string& init_text = init->get_ref<const std::string&>();
        if (!is_plain_init_segment(init_text)) return std::nullopt;
        const json* stream_base_text = text_at(entry, "base_url");
        // A stream without its own base_url is resolved as an empty reference against the
        // document's base; it is not refused as one without codecs or duration is.
        const auto stream_base = engine::parse_whatwg_url(
            stream_base_text ? stream_base_text->get_ref<const std::string&>() : std::string(), base);
        if (!stream_base) return std::nullopt;
        const auto segments = entry.find("segments");
        if (segments == entry.end() || !segments->is_array() || segments->empty() || segments->size() > max_segments)
            return std::nullopt;
        // The init segment goes first, embedded as a data: address, because the media segments
        // can't be decoded without the header it holds. Its fragment carries no duration, unlike
        // those that follow.
        json fragments = json::array({{{"url", "data:application/octet-stream;base64," + init_text}}});
        // A stream with a gap would be broken, so a single refused segment refuses the stream and,
        // through read_list, the document.
        for (const json& segment : *segments) {
            auto fragment = segment_fragment(segment, *stream_base);
            if (!fragment) return std::nullopt;
            fragments.push_back(std::move(*fragment));
        }
        const json* id = text_at(entry, "id");
        if (!id) return std::nullopt;
        const std::string& codec_text = codecs->get_ref<const std::string&>();
        const json* bitrate = number_at(entry, "bitrate");
        // Every format names the playlist as its "url"; the media itself comes from "fragments".
        // "tbr" is the bitrate divided by 1000, so 1500000 becomes 1500.0, and null when the entry
        // has no numeric bitrate.
        return json{{"format_id", *id},
                    {"url", playlist_.href()},
                    {"protocol", "http_dash_segments"},
                    {"ext", audio ? "m4a" : "mp4"},
                    {"vcodec", audio ? json("none") : *codecs},
                    {"acodec", audio ? *codecs : json("none")},
                    {"height", copy_or_null(entry, "height")},
                    {"width", copy_or_null(entry, "width")},
                    {"fps", copy_or_null(entry, "framerate")},
                    {"tbr", bitrate ? json(bitrate->get<double>() / 1000.0) : json(nullptr)},
                    {"quality", codec_text.starts_with("mp4a") ? 1 : 0},
                    {"duration", seconds},
                    {"fragments", std::move(fragments)}};
    }

    // A segment must stay on the playlist's https origin, without
    // credentials: the info document must not send yt-dlp elsewhere.
    std::optional<json> segment_fragment(const json& segment, const engine::WhatwgUrl& stream_base) {
        if (!segment.is_object()) return std::nullopt;
        const json* url_text = text_at(segment, "url");
        if (!url_text) return std::nullopt;
        const auto url = engine::parse_whatwg_url(url_text->get_ref<const std::string&>(), stream_base);
        // The checks run on the resolved address, so a segment text that is itself absolute or
        // names another host is caught as well.
        if (!url || url->scheme != "https" || hls::url_origin(*url) != origin_ || !url->username.empty() ||
            !url->password.empty())
            return std::nullopt;
        const json* start = number_at(segment, "start");
        const json* end = number_at(segment, "end");
        if (!start || !end) return std::nullopt;
        // The length is the difference of the two times: start 6.0 and end 12.0 give 6.0.
        return json{{"url", url->href()}, {"duration", end->get<double>() - start->get<double>()}};
    }

    const engine::WhatwgUrl& playlist_;
    hls::UrlOrigin origin_;
};

}  // namespace

bool is_vimeo_playlist_url(std::string_view address, std::string_view domain) {
    const auto url = engine::parse_whatwg_url(address);
    if (!url || url->scheme != "https" || !url->host) return false;
    const std::string& host = *url->host;
    // The character before the suffix must be a dot. With the 12-character "vimeocdn.com",
    // "a.vimeocdn.com" has its dot at 14 - 12 - 1 = 1 and passes, while "myvimeocdn.com" has a "y"
    // there and fails. Testing the sizes first keeps that index from wrapping.
    const bool on_domain =
        host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                           host[host.size() - domain.size() - 1] == '.');
    if (!on_domain || url->opaque_path || url->path.empty()) return false;
    return url->path.back() == "master.json" || url->path.back() == "playlist.json";
}

std::optional<nlohmann::json> vimeo_playlist_info(std::string_view text, const engine::WhatwgUrl& playlist) {
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // tests.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    const json* clip_id = text_at(document, "clip_id");
    if (!clip_id || clip_id->get_ref<const std::string&>().empty() || !is_off(document, "drm")) return std::nullopt;
    const json* base_text = text_at(document, "base_url");
    if (!base_text) return std::nullopt;
    // For a playlist at /x/y/master.json, a document base "../" gives /x/, a stream base "audio/"
    // then gives /x/audio/, and a segment "1.m4s" ends up at /x/audio/1.m4s.
    const auto base = engine::parse_whatwg_url(base_text->get_ref<const std::string&>(), playlist);
    if (!base) return std::nullopt;
    Converter converter(playlist);
    json formats = json::array();
    // Both lists must be present as arrays, though one of them may be empty. Audio is read first,
    // so the last format is a video whenever one was taken.
    if (!converter.read_list(document, "audio", *base, formats) ||
        !converter.read_list(document, "video", *base, formats) || formats.empty())
        return std::nullopt;
    const std::string& id = clip_id->get_ref<const std::string&>();
    // Braced lists are evaluated left to right, so "duration" is copied from the last format
    // before "formats" moves the array away. Swapping the two would read a moved-from value.
    return json{{"id", id},
                {"title", "Vimeo " + id},
                {"extractor", "vimeo_json"},
                {"webpage_url", playlist.href()},
                {"duration", formats.back()["duration"]},
                {"formats", std::move(formats)}};
}

}  // namespace harvel::tools::vimeo
