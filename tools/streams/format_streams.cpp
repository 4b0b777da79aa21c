/*
 * Turns yt-dlp's info JSON into Stream values for the engine, or into a reason why it cannot take
 * the download. streams_from_info refuses live videos, then builds one stream per requested
 * format, or a single one from the info itself. Each goes through stream_from_format, which
 * settles the protocol, then the transport, then the address, because each step needs the one
 * before. The first refusal ends the work and is passed up unchanged.
 */
#include "tools/streams/format_streams.h"

#include <string>

#include "engine/naming/unicode_text.h"
#include "tools/pieces/fragments.h"
#include "tools/streams/json_members.h"
#include "tools/streams/part_file.h"

namespace harvel::tools {
namespace {

using Reason = ToolDownloadReason;
using Kind = ToolDownloadReason::Kind;

// The pointer refers into `object` and is good only while that JSON is alive and unchanged. A
// member holding JSON null still gives a pointer; null is returned for a missing member or when
// `object` is not an object.
const nlohmann::json* format_member(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// Looks for a fragment whose content is embedded in a data: address instead of being fetched.
bool has_inline_initialisation(const nlohmann::json& format) {
    const nlohmann::json* fragments = format_member(format, "fragments");
    if (!fragments || !fragments->is_array()) return false;
    for (const auto& fragment : *fragments) {
        const auto url = json_text(fragment, "url");
        if (url && url->starts_with("data:")) return true;
    }
    return false;
}

// The protocol yt-dlp names, else the one the address shows (letter case kept).
std::string format_protocol(const nlohmann::json& format) {
    if (auto named = json_text(format, "protocol")) return *named;
    const std::string url = json_text(format, "url").value_or("");
    if (url.starts_with("rtmp")) return "rtmp";
    if (url.find(".m3u8") != std::string::npos) return "m3u8";
    if (url.find(".f4m") != std::string::npos) return "f4m";
    const std::size_t colon = url.find(':');
    return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

// Present, not null, and either no array or a non-empty one.
bool format_has_fragments(const nlohmann::json& format) {
    const nlohmann::json* fragments = format_member(format, "fragments");
    if (!fragments || fragments->is_null()) return false;
    // A value of an unexpected type counts as fragments, so the format is refused rather than
    // fetched as one file.
    return !fragments->is_array() || !fragments->empty();
}

bool format_has_value(const nlohmann::json& format, std::string_view name) {
    const nlohmann::json* value = format_member(format, name);
    return value && !value->is_null();
}

// Chooses how the engine will fetch the format. InPieces refuses protocols or formats known to
// come in pieces that are not handled here, while Protocol is for names this function does not
// recognise.
std::expected<StreamTransport, Reason> format_transport(const nlohmann::json& format, const std::string& protocol) {
    if (protocol == "http" || protocol == "https") {
        if (format_has_fragments(format)) return std::unexpected(Reason{Kind::InPieces, protocol});
        const nlohmann::json* options = format_member(format, "downloader_options");
        HttpTransport http;
        // The chunk size is filled only from an options object; otherwise the transport keeps its
        // default.
        if (options && options->is_object()) http.chunk_size = json_count(*options, "http_chunk_size");
        return http;
    }
    if (protocol == "m3u8" || protocol == "m3u8_native") {
        if (format_has_value(format, "hls_aes")) return std::unexpected(Reason{Kind::InPieces, protocol});
        return HlsTransport{json_text(format, "extra_param_to_segment_url"), json_text(format, "extra_param_to_key_url")};
    }
    if (protocol == "http_dash_segments") {
        // The reader takes JSON text, hence the dump. An empty list is refused here, and
        // format_address relies on that when it takes the front piece.
        auto pieces = pieces::read_format_fragments(format.dump());
        if (!pieces || pieces->empty()) return std::unexpected(Reason{Kind::InPieces, protocol});
        return DashTransport{std::move(*pieces)};
    }
    if (protocol == "f4m" || protocol == "ism" || protocol == "http_dash_segments_generator") {
        return std::unexpected(Reason{Kind::InPieces, protocol});
    }
    return std::unexpected(Reason{Kind::Protocol, protocol});
}

// Prefers the format's own address; one that does not parse is treated like a missing one. A DASH
// format may then fall back on its first piece, which is why the transport has to be settled
// first.
std::optional<engine::Url> format_address(const nlohmann::json& format, const StreamTransport& transport) {
    std::optional<engine::Url> address;
    if (auto text = json_text(format, "url")) {
        if (auto parsed = engine::Url::parse(*text)) address = std::move(*parsed);
    }
    if (!address) {
        const auto* dash = std::get_if<DashTransport>(&transport);
        if (!dash) return std::nullopt;
        address = dash->pieces.front().url;
    }
    // file:, ftp:, data: and the rest never reach the engine.
    if (address->scheme() != "http" && address->scheme() != "https") return std::nullopt;
    return address;
}

// Compares exactly, so the caller must pass the name in lower case.
bool is_cookie_attribute(std::string_view name) {
    for (std::string_view attribute :
         {"domain", "path", "expires", "max-age", "secure", "httponly", "version", "samesite", "comment"}) {
        if (name == attribute) return true;
    }
    return false;
}

// "a=1; Domain=x; Path=/; Secure" keeps "a=1".
std::optional<std::string> cookie_pairs_value(std::string_view cookies) {
    std::string joined;
    // Runs once more after the last semicolon, so the final part is handled too. From "a=1; b=2;
    // Path=/; Secure", Path is dropped as an attribute and Secure because it has no equals sign,
    // leaving "a=1; b=2".
    for (std::string_view rest = cookies;;) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view part = engine::trim_white_space(rest.substr(0, semicolon));
        const std::size_t equals = part.find('=');
        if (equals != std::string_view::npos &&
            !is_cookie_attribute(engine::ascii_lower(engine::trim_white_space(part.substr(0, equals))))) {
            if (!joined.empty()) joined += "; ";
            joined += part;
        }
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
    // None, rather than an empty text, keeps format_headers from adding an empty Cookie header.
    if (joined.empty()) return std::nullopt;
    return joined;
}

HeaderPairs format_headers(const nlohmann::json& format) {
    HeaderPairs headers = format_http_headers(format);
    // The page's cookie comes from "cookies" alone, stripped of attributes.
    std::erase_if(headers, [](const auto& header) { return engine::ascii_lower(header.first) == "cookie"; });
    // Without usable cookies no Cookie header is sent, even if the format's own headers held one.
    if (auto cookies = json_text(format, "cookies")) {
        if (auto cookie = cookie_pairs_value(*cookies)) headers.emplace_back("Cookie", std::move(*cookie));
    }
    return headers;
}

}  // namespace

bool is_live_video(const nlohmann::json& info) {
    // Only the boolean true counts here. Any other value leaves the decision to live_status, where
    // an upcoming broadcast counts as live but a finished one such as was_live does not.
    if (const nlohmann::json* live = format_member(info, "is_live"); live && live->is_boolean() && live->get<bool>()) {
        return true;
    }
    const auto status = json_text(info, "live_status");
    return status == "is_live" || status == "is_upcoming";
}

std::expected<Stream, ToolDownloadReason> stream_from_format(const nlohmann::json& format,
                                                             const std::filesystem::path& file) {
    // Checked first, so an embedded initialisation is reported as such whatever the protocol,
    // before the fragments are read.
    if (has_inline_initialisation(format)) return std::unexpected(Reason{Kind::InPieces, "inline DASH initialization"});
    // A has_drm that is not a boolean, such as a text, does not refuse the format.
    if (const nlohmann::json* drm = format_member(format, "has_drm"); drm && drm->is_boolean() && drm->get<bool>()) {
        return std::unexpected(Reason{Kind::Protected});
    }
    const std::string protocol = format_protocol(format);
    auto transport = format_transport(format, protocol);
    if (!transport) return std::unexpected(std::move(transport.error()));
    auto address = format_address(format, *transport);
    if (!address) return std::unexpected(Reason{Kind::NoAddress});
    const auto exact = json_count(format, "filesize");
    // An exact size wins over the estimate: with filesize_approx alone, size is filled and
    // size_exact is false. With neither, size is empty.
    Stream stream{.size = exact ? exact : json_count(format, "filesize_approx"),
                  .size_exact = exact.has_value(),
                  .format_id = json_text(format, "format_id").value_or("0"),
                  .file = file,
                  .address = std::move(*address),
                  .headers = format_headers(format),
                  .transport = std::move(*transport)};
    return stream;
}

// Gives the same result as for a download, but with an empty file path, so the stream cannot be
// written as it stands.
std::expected<Stream, ToolDownloadReason> stream_of_format(const nlohmann::json& format) {
    return stream_from_format(format, {});
}

std::expected<std::vector<Stream>, ToolDownloadReason> streams_from_formats(const nlohmann::json& formats,
                                                                           const std::filesystem::path& output,
                                                                           std::string_view default_ext) {
    std::vector<Stream> streams;
    // Anything but an array gives an empty list, not an error.
    if (!formats.is_array()) return streams;
    for (const auto& format : formats) {
        const std::string id = json_text(format, "format_id").value_or("0");
        const std::string ext = json_text(format, "ext").value_or(std::string(default_ext));
        // Each format gets its own path, worked out from the output, its id and its extension.
        auto stream = stream_from_format(format, format_part_file(output, default_ext, id, ext));
        // One refused format refuses the whole set; streams already built are thrown away.
        if (!stream) return std::unexpected(std::move(stream.error()));
        streams.push_back(std::move(*stream));
    }
    return streams;
}

std::expected<VideoStreams, ToolDownloadReason> streams_from_info(const nlohmann::json& info) {
    if (is_live_video(info)) return std::unexpected(Reason{Kind::Live});
    const auto name = json_text(info, "filename");
    // A missing output name is reported with the same reason as a missing address.
    if (!name) return std::unexpected(Reason{Kind::NoAddress});
    VideoStreams video{.file = std::filesystem::path(*name), .streams = {}};
    const nlohmann::json* requested = format_member(info, "requested_formats");
    // With formats 137 and 140 requested this gives two streams, each with a part file. If the
    // list is absent, empty or no array, the info itself is the format and its stream writes
    // straight to the output file.
    if (requested && requested->is_array() && !requested->empty()) {
        auto streams = streams_from_formats(*requested, video.file, json_text(info, "ext").value_or(""));
        if (!streams) return std::unexpected(std::move(streams.error()));
        video.streams = std::move(*streams);
        return video;
    }
    auto only = stream_from_format(info, video.file);
    if (!only) return std::unexpected(std::move(only.error()));
    video.streams.push_back(std::move(*only));
    return video;
}

// The result points into `info`, so it must not be used after that JSON changes or is destroyed.
const nlohmann::json* format_by_id(const nlohmann::json& info, std::string_view id) {
    const auto matches = [id](const nlohmann::json& candidate) {
        const nlohmann::json* format_id = format_member(candidate, "format_id");
        // Ids are compared as text: a format_id stored as the number 137 does not match "137".
        return format_id && format_id->is_string() && format_id->get_ref<const std::string&>() == id;
    };
    if (const nlohmann::json* requested = format_member(info, "requested_formats"); requested && requested->is_array()) {
        for (const auto& candidate : *requested) {
            if (matches(candidate)) return &candidate;
        }
        // Once there is a requested list, even an empty one, the info's own id is not considered.
        // streams_from_info differs here, as it falls back on the info when the list is empty.
        return nullptr;
    }
    return matches(info) ? &info : nullptr;
}

}  // namespace harvel::tools
