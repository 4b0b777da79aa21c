// Words from splitmix64's finaliser over a counter, laid out little-endian,
// and a whole body's SHA-256 computed chunk by chunk.

#include "testing/generated_body.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "testing/digest.h"

namespace harvel::testing {

namespace {

// splitmix64's finaliser: a counter through it gives independent-looking
// 64-bit words, at a few cycles each, so generation outruns loopback TCP.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t word_at(std::uint64_t key, std::uint64_t index) {
    return mix(key + index * 0x9e3779b97f4a7c15ULL);
}

// Little-endian byte order is fixed here so the content does not depend on
// the machine.
void put_word(std::uint64_t word, std::size_t skip, std::size_t count, char* out) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<char>(word >> (8 * (skip + i)));
    }
}

}  // namespace

void fill_generated(std::uint64_t seed, std::uint64_t offset, std::span<char> out) {
    const std::uint64_t key = mix(seed);
    std::uint64_t index = offset / 8;
    std::size_t done = 0;
    if (std::size_t skip = offset % 8; skip != 0 && !out.empty()) {
        done = std::min<std::size_t>(8 - skip, out.size());
        put_word(word_at(key, index++), skip, done, out.data());
    }
    for (; out.size() - done >= 8; done += 8) {
        std::uint64_t word = word_at(key, index++);
        if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
        std::memcpy(out.data() + done, &word, 8);
    }
    if (done < out.size()) put_word(word_at(key, index), 0, out.size() - done, out.data() + done);
}

std::string generated_bytes(std::uint64_t seed, std::uint64_t offset, std::size_t count) {
    std::string out(count, '\0');
    fill_generated(seed, offset, out);
    return out;
}

std::array<std::uint8_t, 32> generated_sha256(std::uint64_t seed, std::uint64_t size) {
    Digester digester(DigestAlgo::Sha256);
    std::vector<char> chunk(1 << 20);
    for (std::uint64_t offset = 0; offset < size;) {
        std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - offset));
        fill_generated(seed, offset, std::span(chunk.data(), n));
        digester.update(std::string_view(chunk.data(), n));
        offset += n;
    }
    std::array<std::uint8_t, 32> out{};
    auto value = digester.finish();
    std::copy_n(value.begin(), out.size(), out.begin());
    return out;
}

}  // namespace harvel::testing
