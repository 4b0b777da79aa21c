#include "torrent/names/name_check.h"

#include <string>

#include "engine/naming/unicode_text.h"

namespace harvel::torrent {
namespace {

TorrentError unsafe(std::string_view name) { return TorrentError{TorrentError::Kind::UnsafeName, std::string(name)}; }

bool refused(char32_t c) {
    switch (c) {
        case U':': case U'<': case U'>': case U'"': case U'|': case U'?': case U'*': case U'/': case U'\\':
        case U'\u2028': case U'\u2029':
            return true;
        default: return engine::is_control_char(c);
    }
}

}  // namespace

std::optional<TorrentError> check_name_chars(std::string_view name, bool /*folder*/) {
    for (std::size_t at = 0; at < name.size();) {
        const engine::Utf8Char c = engine::utf8_char_at(name, at);
        if (refused(c.value)) return unsafe(name);
        at += c.size;
    }
    if (!name.empty() && (name.back() == '.' || name.back() == ' ')) return unsafe(name);
    return std::nullopt;
}

std::optional<TorrentError> check_relative_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return unsafe(path);
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')))
        return unsafe(path);
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return unsafe(path);
        if (check_name_chars(part, end < path.size())) return unsafe(path);
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace harvel::torrent
