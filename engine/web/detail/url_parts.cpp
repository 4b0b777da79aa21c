// Path segments split at '/' and a query value found by its key, both left
// percent-encoded as the address has them.

#include "engine/web/detail/url_parts.h"

namespace harvel::engine::detail {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (true) {
        const auto at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

std::vector<std::string_view> path_segments(const Url& url) {
    std::string_view path = url.path();
    if (path.starts_with('/')) path.remove_prefix(1);
    if (path.empty()) return {};
    return split(path, '/');
}

std::optional<std::string_view> query_value(const Url& url, std::string_view key) {
    if (!url.query()) return std::nullopt;
    for (const auto pair : split(*url.query(), '&')) {
        const auto equals = pair.find('=');
        if (pair.substr(0, equals) != key) continue;
        return equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    }
    return std::nullopt;
}

bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace harvel::engine::detail
