#include "tools/query_pairs.h"

#include <algorithm>

#include "i18n/percent_escapes.h"

namespace harvel::tools {
namespace {

std::optional<std::string> form_part(std::string_view text) {
    std::string spaced(text);
    std::ranges::replace(spaced, '+', ' ');
    return i18n::percent_decode_strict(spaced);
}

}  // namespace

engine::FormPairs query_pairs(std::string_view query) {
    engine::FormPairs pairs;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        auto name = form_part(pair.substr(0, eq));
        auto value = form_part(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (name && value) pairs.emplace_back(std::move(*name), std::move(*value));
    }
    return pairs;
}

engine::FormPairs query_pairs(const engine::Url& url) { return query_pairs(url.query().value_or("")); }

std::optional<std::string> query_value(const engine::Url& url, std::string_view name) {
    for (auto& [key, value] : query_pairs(url)) {
        if (key == name) return std::move(value);
    }
    return std::nullopt;
}


bool query_has_value(const engine::Url& url, std::string_view name) {
    const auto pairs = query_pairs(url);
    return std::ranges::any_of(pairs, [&](const engine::FormPair& p) { return p.first == name && !p.second.empty(); });
}

}  // namespace harvel::tools
