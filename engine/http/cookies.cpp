// Cookies merged into the Cookie header, a new value replacing an old one of
// the same name, and the name=value pairs taken out of Set-Cookie lines.

#include "engine/http/cookies.h"

#include <algorithm>

#include "engine/http/header_text.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

std::string_view cookie_name(std::string_view cookie) {
    return trim_white_space(cookie.substr(0, cookie.find('=')));
}

}  // namespace

void add_cookie_header(HeaderMap& headers, std::span<const std::string> cookies) {
    if (cookies.empty()) return;
    std::vector<std::string_view> new_names;
    for (const auto& cookie : cookies) new_names.push_back(cookie_name(cookie));

    std::string merged;
    const auto append = [&merged](std::string_view piece) {
        if (!merged.empty()) merged += "; ";
        merged += piece;
    };
    if (const auto existing = header_str(headers, "Cookie")) {
        std::string_view rest = *existing;
        while (true) {
            const std::size_t semicolon = rest.find(';');
            const std::string_view piece = trim_white_space(rest.substr(0, semicolon));
            if (!piece.empty() &&
                std::ranges::find(new_names, cookie_name(piece)) == new_names.end())
                append(piece);
            if (semicolon == std::string_view::npos) break;
            rest.remove_prefix(semicolon + 1);
        }
    }
    for (const auto& cookie : cookies) append(cookie);

    if (is_valid_header_value(merged)) headers.insert_or_assign("Cookie", std::move(merged));
}

std::vector<std::string> set_cookie_values(const HeaderList& headers) {
    std::vector<std::string> cookies;
    for (const std::string_view line : headers.all("Set-Cookie")) {
        if (!is_header_text(line)) continue;
        const std::string_view pair = trim_white_space(line.substr(0, line.find(';')));
        if (pair.find('=') != std::string_view::npos) cookies.emplace_back(pair);
    }
    return cookies;
}

}  // namespace harvel::engine
