#include "tools/checksum_list.h"

namespace harvel::tools {
namespace {

constexpr std::string_view blanks = " \t\r\n\v\f";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Sha256> decoded(std::string_view hex) {
    Sha256 digest{};
    if (hex.size() != digest.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = hex_digit(hex[2 * i]);
        const int low = hex_digit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return digest;
}

}  // namespace

std::optional<Sha256> checksum_for(std::string_view list, std::string_view file_name) {
    while (!list.empty()) {
        const auto feed = list.find('\n');
        const std::string_view line = trimmed(list.substr(0, feed));
        list = feed == std::string_view::npos ? std::string_view() : list.substr(feed + 1);
        const auto gap = line.find_first_of(blanks);
        if (gap == std::string_view::npos) continue;
        std::string_view name = trimmed(line.substr(gap + 1));
        while (name.starts_with('*')) name.remove_prefix(1);
        if (name != file_name) continue;
        if (auto digest = decoded(line.substr(0, gap))) return digest;
    }
    return std::nullopt;
}

}  // namespace harvel::tools
