#include "model/rows/torrent_links.h"

#include <filesystem>
#include <system_error>

#include "engine/naming/unicode_text.h"

namespace harvel::model {

namespace {

constexpr std::string_view torrent_suffix = ".torrent";
constexpr std::string_view torrent_mime = "application/x-bittorrent";

bool ends_with_torrent(std::string_view text) { return engine::ascii_lower(text).ends_with(torrent_suffix); }

std::string_view without_outer_quotes(std::string_view text) {
    while (text.starts_with('"')) text.remove_prefix(1);
    while (text.ends_with('"')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool is_torrent_link(const engine::Url& address, const std::optional<std::string>& file_name,
                     const std::optional<std::string>& content_type) {
    if (address.scheme() != "http" && address.scheme() != "https") return false;
    if (ends_with_torrent(address.path())) return true;
    if (file_name && ends_with_torrent(*file_name)) return true;
    if (!content_type) return false;
    const std::string_view media_type = std::string_view(*content_type).substr(0, content_type->find(';'));
    return engine::equals_ascii_nocase(engine::trim_white_space(media_type), torrent_mime);
}

std::optional<std::string> torrent_source(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    if (magnet_from_text(*text)) return *text;
    // The desktop hands over paths in quotes; the suffix is the name's.
    const std::string_view unquoted = without_outer_quotes(*text);
    if (!ends_with_torrent(unquoted)) return std::nullopt;
    std::error_code error;
    const std::filesystem::path file{std::string(unquoted)};
    if (std::filesystem::is_regular_file(file, error)) return *text;
    return std::nullopt;
}

}  // namespace harvel::model
