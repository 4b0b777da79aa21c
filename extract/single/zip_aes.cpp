/*
 * Checks a password and the integrity of an AES-encrypted zip entry without decrypting it.
 * `check_aes_entry` reads the salt and verifier in front of the data, derives the keys from the
 * password, compares the verifier, then runs the HMAC over the encrypted bytes and compares it
 * with the code stored after them. A verifier that differs means a wrong password; a code that
 * differs means damage. The reads move the position of the shared `VolumeChain`.
 */
#include "extract/single/zip_aes.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace harvel::extract {
namespace {

constexpr std::size_t aes_extra_bytes = 7;
constexpr std::size_t verifier_bytes = 2;
constexpr std::size_t auth_code_bytes = 10;  // the HMAC-SHA1, cut to its first 10 bytes
// WinZip's key derivation: PBKDF2-HMAC-SHA1 with 1000 rounds.
constexpr int key_rounds = 1000;
constexpr std::size_t hmac_chunk_bytes = 262144;

// Sizes that follow from the strength; the HMAC key is as long as the AES key.
struct AesStrength {
    std::size_t salt_bytes = 0;
    std::size_t key_bytes = 0;
};

// Strength 1, 2, 3: AES-128, -192, -256.
std::optional<AesStrength> strength_of(const ZipRecord& record) {
    const std::string_view field = extra_field(record.extra, aes_extra_id);
    // The length is checked before byte 4, the strength, is read; a missing field comes back too
    // short and ends here as well.
    if (field.size() < aes_extra_bytes) return std::nullopt;
    switch (static_cast<unsigned char>(field[4])) {
        case 1: return AesStrength{8, 16};
        case 2: return AesStrength{12, 24};
        case 3: return AesStrength{16, 32};
        default: return std::nullopt;
    }
}

// Puts the entry's name in front, so the message says which entry failed.
ExtractError aes_damaged(const ZipRecord& record, std::string_view why) {
    return ExtractError::damaged(record.raw_name + ": " + std::string(why));
}

// One deleter for both OpenSSL types; the argument's type picks the right free call.
struct MacFree {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// The HMAC-SHA1 of `length` bytes at `offset`, keyed with `key`.
std::expected<std::array<unsigned char, EVP_MAX_MD_SIZE>, ExtractError> hmac_sha1_of(
    VolumeChain& source, std::uint64_t offset, std::uint64_t length, std::span<const unsigned char> key) {
    std::unique_ptr<EVP_MAC, MacFree> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    // Without a MAC the context stays null too, so the one check below covers both failures.
    std::unique_ptr<EVP_MAC_CTX, MacFree> context(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    // A writable array, because OpenSSL's parameter takes a non-const `char*`; it has to live
    // until `EVP_MAC_init` has read it. The length 0 makes OpenSSL measure the text itself.
    std::array<char, sizeof "SHA1"> digest{"SHA1"};
    const std::array<OSSL_PARAM, 2> params{
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest.data(), 0), OSSL_PARAM_construct_end()};
    if (!context || EVP_MAC_init(context.get(), key.data(), key.size(), params.data()) != 1)
        return std::unexpected(ExtractError::damaged("HMAC-SHA1 is not available"));
    std::vector<char> chunk(hmac_chunk_bytes);
    source.seek(offset);
    for (std::uint64_t left = length; left > 0;) {
        // For 600,000 bytes the reads ask for 262,144, 262,144 and 75,712. A shorter read is fine,
        // since only the bytes received are hashed and taken off `left`.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        const auto got = source.read(std::span<char>(chunk.data(), want));
        if (!got) return std::unexpected(ExtractError{ExtractError::Io{got.error()}});
        // Without this check a chain that ends early would keep the loop running, as `left` would
        // no longer shrink.
        if (*got == 0) return std::unexpected(ExtractError::damaged("the zip ends inside an entry"));
        EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char*>(chunk.data()), *got);
        left -= *got;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    std::size_t out_bytes = 0;
    // SHA-1 gives 20 bytes and the rest of `out` stays zero; the caller compares the first 10.
    if (EVP_MAC_final(context.get(), out.data(), &out_bytes, out.size()) != 1 || out_bytes < auth_code_bytes)
        return std::unexpected(ExtractError::damaged("HMAC-SHA1 failed"));
    return out;
}

}  // namespace

bool is_aes_entry(const ZipRecord& record) {
    return record.method == aes_method_id && extra_field(record.extra, aes_extra_id).size() >= aes_extra_bytes;
}

bool aes_keeps_crc(const ZipRecord& record) {
    const std::string_view field = extra_field(record.extra, aes_extra_id);
    // The field starts with a little-endian version number. Version 1 keeps the CRC of the plain
    // data; another version, or a missing field, gives false.
    return field.size() >= 2 && field[0] == 1 && field[1] == 0;
}

std::expected<void, ExtractError> check_aes_entry(VolumeChain& source, const ZipRecord& record,
                                                  std::string_view password) {
    const auto strength = strength_of(record);
    if (!strength) return std::unexpected(aes_damaged(record, "unknown AES strength"));
    // For strength 3 this is 16 + 2 + 10 = 28 bytes. An entry of exactly that size holds no data
    // and still passes the next check, which keeps the subtraction for `data_bytes` from wrapping
    // below zero.
    const std::size_t overhead = strength->salt_bytes + verifier_bytes + auth_code_bytes;
    if (record.compressed < overhead) return std::unexpected(aes_damaged(record, "too short for its AES header"));
    const auto start = entry_data_offset(source, record);
    if (!start) return std::unexpected(start.error());
    const auto head = read_zip_bytes(source, *start, strength->salt_bytes + verifier_bytes);
    if (!head) return std::unexpected(head.error());

    // The derived bytes: the AES key, the HMAC key, then the verifier.
    std::vector<unsigned char> derived(2 * strength->key_bytes + verifier_bytes);
    // For strength 3 the 66 derived bytes are the AES key at 0 to 31, the HMAC key at 32 to 63 and
    // the verifier at 64 and 65. The AES key is not used here, but it has to be derived to reach
    // the parts behind it.
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                               reinterpret_cast<const unsigned char*>(head->data()),
                               static_cast<int>(strength->salt_bytes), key_rounds, static_cast<int>(derived.size()),
                               derived.data()) != 1)
        return std::unexpected(aes_damaged(record, "the AES key could not be derived"));
    // Done before the HMAC so that a wrong password is normally found without reading the data.
    // Two bytes match by chance about once in 65,536 wrong passwords, and such a password then
    // ends in the HMAC error instead.
    if (std::memcmp(derived.data() + 2 * strength->key_bytes, head->data() + strength->salt_bytes, verifier_bytes) != 0)
        return std::unexpected(ExtractError{ExtractError::WrongPassword{}});

    // With strength 3 and 128 compressed bytes, the data starts 18 bytes after `start` and is 100
    // bytes long, which puts the stored code at byte 118.
    const std::uint64_t data_at = *start + strength->salt_bytes + verifier_bytes;
    const std::uint64_t data_bytes = record.compressed - overhead;
    const auto mac = hmac_sha1_of(source, data_at, data_bytes,
                                  std::span<const unsigned char>(derived.data() + strength->key_bytes,
                                                                 strength->key_bytes));
    if (!mac) return std::unexpected(mac.error());
    const auto stored = read_zip_bytes(source, data_at + data_bytes, auth_code_bytes);
    if (!stored) return std::unexpected(stored.error());
    if (std::memcmp(mac->data(), stored->data(), auth_code_bytes) != 0)
        return std::unexpected(aes_damaged(record, "its data fails its HMAC check"));
    return {};
}

}  // namespace harvel::extract
