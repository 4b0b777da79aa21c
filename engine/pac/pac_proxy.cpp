// The entry kinds known and their schemes (SOCKS meaning SOCKS5); entries not
// understood are skipped, and an answer with none left means DIRECT.

#include "engine/pac/pac_proxy.h"

#include <algorithm>
#include <array>

namespace harvel::engine {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The first two words of a piece; a missing word is empty.
std::array<std::string_view, 2> first_words(std::string_view piece) {
    std::array<std::string_view, 2> words{};
    std::size_t found = 0;
    std::size_t at = 0;
    while (found < words.size() && at < piece.size()) {
        while (at < piece.size() && is_space(piece[at])) ++at;
        const std::size_t start = at;
        while (at < piece.size() && !is_space(piece[at])) ++at;
        if (at > start) words[found++] = piece.substr(start, at - start);
    }
    return words;
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

struct Kind {
    std::string_view name;
    std::string_view scheme;  // empty: DIRECT
};

constexpr std::array<Kind, 7> kinds{{
    {"DIRECT", ""},
    {"PROXY", "http://"},
    {"HTTP", "http://"},
    {"HTTPS", "https://"},
    {"SOCKS", "socks5://"},
    {"SOCKS5", "socks5://"},
    {"SOCKS4", "socks4://"},
}};

}  // namespace

const std::string* PacProxy::proxy_address() const {
    const auto* proxy = std::get_if<Proxy>(&way);
    return proxy ? &proxy->address : nullptr;
}

std::optional<PacProxy> parse_pac_entry(std::string_view piece) {
    const auto [kind_word, address] = first_words(piece);
    if (kind_word.empty()) return std::nullopt;
    const std::string kind = ascii_upper(kind_word);
    for (const Kind& known : kinds) {
        if (kind != known.name) continue;
        if (known.scheme.empty()) return PacProxy::direct();
        if (address.empty()) return std::nullopt;
        return PacProxy::proxy(std::string(known.scheme) + std::string(address));
    }
    return std::nullopt;
}

std::vector<PacProxy> parse_pac_result(std::string_view answer) {
    std::vector<PacProxy> entries;
    std::size_t start = 0;
    while (start <= answer.size()) {
        const std::size_t end = std::min(answer.find(';', start), answer.size());
        if (auto entry = parse_pac_entry(answer.substr(start, end - start))) {
            entries.push_back(std::move(*entry));
        }
        start = end + 1;
    }
    if (entries.empty()) entries.push_back(PacProxy::direct());
    return entries;
}

}  // namespace harvel::engine
