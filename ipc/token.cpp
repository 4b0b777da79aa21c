// Random bytes from the kernel's source, ending the process rather than
// handing out a guessable token, and OpenSSL's CRYPTO_memcmp for the secret
// comparison.

#include "ipc/token.h"

#include <openssl/crypto.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "i18n/random_bytes.h"

namespace harvel::ipc {

namespace {

constexpr std::size_t bytes_per_index = 8;
constexpr std::size_t token_words = 4;

// getrandom never fails on a kernel that has it, short of a signal; a token
// that could be guessed is worse than not starting.
void fill_random(unsigned char* bytes, std::size_t count) {
    if (auto filled = i18n::random_bytes(bytes, count); !filled) {
        std::fprintf(stderr, "ipc: the system's random source failed: %s\n", filled.error().c_str());
        std::abort();
    }
}

}  // namespace

std::string lower_hex(std::span<const unsigned char> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

std::string random_hex(std::size_t first, std::size_t end) {
    std::string text;
    for (std::size_t index = first; index < end; ++index) {
        std::array<unsigned char, bytes_per_index> bytes{};
        fill_random(bytes.data(), bytes.size());
        text += lower_hex(bytes);
    }
    return text;
}

std::string new_token() { return random_hex(0, token_words); }

bool texts_match_secretly(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size()) return false;
    return CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

bool is_lower_hex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace harvel::ipc
