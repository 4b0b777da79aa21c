#include "app/netwatch/sip_hash.h"

#include <array>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <stdexcept>

namespace harvel::app {
namespace {

constexpr unsigned compression_rounds = 1;
constexpr unsigned finalization_rounds = 3;
constexpr std::size_t hash_size = 8;
constexpr std::uint8_t text_end = 0xFF;

// Fetching the algorithm and keying it cost far more than hashing one
// fingerprint, and a fingerprint is taken every frame: both are done once,
// and each hasher starts from a copy of the keyed context. The context
// lives as long as the process.
const EVP_MAC_CTX* keyed_context() {
    static EVP_MAC_CTX* const keyed = [] () -> EVP_MAC_CTX* {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
        if (!mac) return nullptr;
        EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac);
        EVP_MAC_free(mac);  // the context holds its own reference
        if (!context) return nullptr;
        std::size_t size = hash_size;
        unsigned c_rounds = compression_rounds;
        unsigned d_rounds = finalization_rounds;
        const std::array<OSSL_PARAM, 4> params{
            OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
            OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
            OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
            OSSL_PARAM_construct_end(),
        };
        const std::array<unsigned char, 16> zero_keys{};
        if (EVP_MAC_init(context, zero_keys.data(), zero_keys.size(), params.data()) != 1) {
            EVP_MAC_CTX_free(context);
            return nullptr;
        }
        return context;
    }();
    return keyed;
}

}  // namespace

struct SipHasher13::Mac {
    EVP_MAC_CTX* context = nullptr;
    ~Mac() { EVP_MAC_CTX_free(context); }
};

SipHasher13::SipHasher13() : mac_(std::make_unique<Mac>()) {
    // OpenSSL's own SipHash ships with every build of the library; without
    // it nothing here could work, so it is no error a caller could handle.
    const EVP_MAC_CTX* keyed = keyed_context();
    if (keyed) mac_->context = EVP_MAC_CTX_dup(keyed);
    if (!mac_->context) throw std::runtime_error("OpenSSL has no SipHash");
}

SipHasher13::~SipHasher13() = default;

void SipHasher13::write_bytes(std::string_view bytes) {
    EVP_MAC_update(mac_->context, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void SipHasher13::write_u8(std::uint8_t value) {
    EVP_MAC_update(mac_->context, &value, 1);
}

void SipHasher13::write_u64(std::uint64_t value) {
    std::array<unsigned char, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    EVP_MAC_update(mac_->context, bytes.data(), bytes.size());
}

void SipHasher13::write_text(std::string_view text) {
    write_bytes(text);
    write_u8(text_end);
}

std::uint64_t SipHasher13::finish() {
    std::array<unsigned char, hash_size> out{};
    std::size_t written = 0;
    EVP_MAC_final(mac_->context, out.data(), &written, out.size());
    std::uint64_t value = 0;
    for (std::size_t i = out.size(); i-- > 0;) value = (value << 8) | out[i];
    return value;
}

}  // namespace harvel::app
