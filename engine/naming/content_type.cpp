// The table of media types and their extensions, looked up without case and
// with a type's parameters cut off.

#include "engine/naming/content_type.h"

#include <array>
#include <utility>

#include "engine/naming/unicode_text.h"

namespace harvel::engine {
namespace {

// Searched in order: the first matching type wins.
constexpr std::array<std::pair<std::string_view, std::string_view>, 44> type_extensions{{
    {"video/mp4", "mp4"},
    {"video/x-m4v", "m4v"},
    {"video/webm", "webm"},
    {"video/x-matroska", "mkv"},
    {"video/quicktime", "mov"},
    {"video/x-msvideo", "avi"},
    {"video/avi", "avi"},
    {"video/x-ms-wmv", "wmv"},
    {"video/x-flv", "flv"},
    {"video/mpeg", "mpg"},
    {"video/mp2t", "ts"},
    {"video/3gpp", "3gp"},
    {"video/3gpp2", "3g2"},
    {"video/ogg", "ogv"},
    {"audio/mpeg", "mp3"},
    {"audio/mp3", "mp3"},
    {"audio/mp4", "m4a"},
    {"audio/x-m4a", "m4a"},
    {"audio/aac", "aac"},
    {"audio/aacp", "aac"},
    {"audio/webm", "weba"},
    {"audio/ogg", "ogg"},
    {"audio/opus", "opus"},
    {"audio/flac", "flac"},
    {"audio/x-flac", "flac"},
    {"audio/wav", "wav"},
    {"audio/x-wav", "wav"},
    {"audio/wave", "wav"},
    {"audio/x-ms-wma", "wma"},
    {"application/ogg", "ogg"},
    {"image/jpeg", "jpg"},
    {"image/png", "png"},
    {"image/gif", "gif"},
    {"image/webp", "webp"},
    {"image/avif", "avif"},
    {"application/pdf", "pdf"},
    {"application/epub+zip", "epub"},
    {"application/zip", "zip"},
    {"application/x-zip-compressed", "zip"},
    {"application/x-7z-compressed", "7z"},
    {"application/vnd.rar", "rar"},
    {"application/x-rar-compressed", "rar"},
    {"application/gzip", "gz"},
    {"application/x-gzip", "gz"},
}};

}  // namespace

std::optional<std::string_view> extension_for_content_type(std::string_view value) {
    const std::string_view media_type = trim_white_space(value.substr(0, value.find(';')));
    for (const auto& [type, extension] : type_extensions) {
        if (equals_ascii_nocase(type, media_type)) return extension;
    }
    return std::nullopt;
}

std::optional<std::string_view> content_type_for_extension(std::string_view extension) {
    for (const auto& [type, known] : type_extensions) {
        if (equals_ascii_nocase(known, extension)) return type;
    }
    return std::nullopt;
}

bool is_known_extension(std::string_view extension) { return content_type_for_extension(extension).has_value(); }

}  // namespace harvel::engine
