#include "tools/openpgp/armor.h"

#include <vector>

#include "i18n/base64.h"
#include "i18n/text_pieces.h"

namespace harvel::tools::openpgp {
namespace {

std::vector<std::string_view> armour_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const auto feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        if (line.ends_with('\r')) line.remove_suffix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (feed == std::string_view::npos) return lines;
        text.remove_prefix(feed + 1);
    }
}

}  // namespace

std::uint32_t crc24(std::string_view bytes) {
    std::uint32_t crc = 0xB704CE;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(byte)) << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= 0x1864CFB;
        }
    }
    return crc & 0xFFFFFF;
}

std::optional<std::string> openpgp_dearmor(std::string_view text, std::string_view label) {
    if (!text.empty() && (static_cast<unsigned char>(text.front()) & 0x80)) return std::string(text);
    if (!i18n::is_utf8(text)) return std::nullopt;
    const auto lines = armour_lines(text);
    const std::string begin = "-----BEGIN PGP " + std::string(label) + "-----";
    const std::string end = "-----END PGP " + std::string(label) + "-----";
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != begin) ++at;
    if (at == lines.size()) return std::nullopt;
    for (++at; at < lines.size() && !lines[at].empty(); ++at) {
        if (lines[at].find(": ") == std::string_view::npos) return std::nullopt;
    }
    if (at == lines.size()) return std::nullopt;
    std::string body;
    std::optional<std::uint32_t> checksum;
    for (++at;; ++at) {
        if (at == lines.size()) return std::nullopt;
        const std::string_view line = lines[at];
        if (line == end) break;
        if (line.starts_with('=')) {
            const auto crc = i18n::decode_base64_strict(line.substr(1));
            if (!crc || crc->size() != 3 || at + 1 == lines.size() || lines[at + 1] != end) return std::nullopt;
            checksum = (std::uint32_t{(*crc)[0]} << 16) | (std::uint32_t{(*crc)[1]} << 8) | (*crc)[2];
            break;
        }
        body += line;
    }
    const auto decoded = i18n::decode_base64_strict(body);
    if (!decoded) return std::nullopt;
    std::string data(decoded->begin(), decoded->end());
    if (checksum && crc24(data) != *checksum) return std::nullopt;
    return data;
}

}  // namespace harvel::tools::openpgp
