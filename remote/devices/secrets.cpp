/*
 * Produces what a device record is built from: random bytes, token digests and presentable names.
 * The digest covers the token's text, its hex digits, not the bytes behind them.
 */
#include "remote/devices/secrets.h"

#include <openssl/sha.h>

#include <array>

#include "engine/naming/unicode_text.h"
#include "i18n/random_bytes.h"
#include "ipc/token.h"

namespace harvel::remote {

namespace {

constexpr std::size_t name_chars = 40;

}  // namespace

std::expected<std::vector<unsigned char>, std::string> random_bytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (!i18n::random_bytes(bytes.data(), bytes.size())) return std::unexpected(std::string(random_failure));
    return bytes;
}

std::string hash_token(std::string_view token) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
    return ipc::lower_hex(digest);
}

std::string clean_device_name(std::string_view name) {
    std::string kept;
    std::size_t chars = 0;
    for (std::size_t at = 0; at < name.size() && chars < name_chars;) {
        const engine::Utf8Char c = engine::utf8_char_at(name, at);
        // Dropped characters do not count toward the 40, and neither do they end the name.
        if (!engine::is_control_char(c.value)) {
            engine::append_utf8(kept, c.value);
            ++chars;
        }
        at += c.size;
    }
    // Trimmed last, so leading spaces use up part of the 40 and a name of spaces alone becomes
    // empty.
    return std::string(engine::trim_white_space(kept));
}

}  // namespace harvel::remote
