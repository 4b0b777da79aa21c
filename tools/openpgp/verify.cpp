// The digests and both signature checks go through OpenSSL's EVP layer:
// RSA keys are built from n and e and checked with PKCS #1 v1.5 over our
// digest (OpenSSL adds the DigestInfo), Ed25519 signs the digest bytes
// themselves.

#include "tools/openpgp/verify.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <bit>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tools/openpgp/keys.h"
#include "tools/openpgp/signature.h"

namespace harvel::tools::openpgp {
namespace {

constexpr std::uint8_t sha256_id = 8;
constexpr std::uint8_t sha512_id = 10;
constexpr std::size_t smallest_modulus_bits = 2048;
constexpr std::size_t largest_modulus_bits = 8192;

// Makes a deleter type out of an OpenSSL free function, so that each early return below releases
// what was made so far.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Freer<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX, EVP_MD_CTX_free>>;
using BnPtr = std::unique_ptr<BIGNUM, Freer<BIGNUM, BN_free>>;
using ParamBldPtr = std::unique_ptr<OSSL_PARAM_BLD, Freer<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using ParamPtr = std::unique_ptr<OSSL_PARAM, Freer<OSSL_PARAM, OSSL_PARAM_free>>;

// Null for any other hash; key_may_have_made relies on that to pass over the signature before
// anything is hashed.
const EVP_MD* digest_of(std::uint8_t hash) {
    if (hash == sha256_id) return EVP_sha256();
    if (hash == sha512_id) return EVP_sha512();
    return nullptr;
}

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// The message, the hashed part and the v4 trailer (0x04 0xFF, the hashed
// part's length in four octets).
std::optional<std::string> signed_digest(const EVP_MD* md, std::string_view message, const SignatureInfo& info) {
    // The trailer has just four octets for this length.
    if (info.hashed_part.size() > 0xFFFFFFFFu) return std::nullopt;
    const auto length = static_cast<std::uint32_t>(info.hashed_part.size());
    // A hashed part of 12 octets gives 04 FF 00 00 00 0C. The digest takes the message, the hashed
    // part and this trailer in that order; another order gives another digest.
    const unsigned char trailer[6] = {0x04, 0xFF, static_cast<unsigned char>(length >> 24),
                                      static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 8),
                                      static_cast<unsigned char>(length)};
    MdCtxPtr context(EVP_MD_CTX_new());
    std::string digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (!context || EVP_DigestInit_ex(context.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), message.data(), message.size()) != 1 ||
        EVP_DigestUpdate(context.get(), info.hashed_part.data(), info.hashed_part.size()) != 1 ||
        EVP_DigestUpdate(context.get(), trailer, sizeof trailer) != 1 ||
        EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), &size) != 1)
        return std::nullopt;
    // Cuts the buffer to the digest's real size, 32 octets for SHA-256 or 64 for SHA-512, since
    // the checks pass on its size as the digest length.
    digest.resize(size);
    return digest;
}

// The builder keeps only pointers to the pushed numbers until the parameters are made, so `n` and
// `e` must live until then.
PkeyPtr rsa_key(const OpenPgpKey& key) {
    BnPtr n(BN_bin2bn(bytes(key.n), static_cast<int>(key.n.size()), nullptr));
    BnPtr e(BN_bin2bn(bytes(key.e), static_cast<int>(key.e.size()), nullptr));
    ParamBldPtr build(OSSL_PARAM_BLD_new());
    if (!n || !e || !build || OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
        return nullptr;
    ParamPtr params(OSSL_PARAM_BLD_to_param(build.get()));
    PkeyCtxPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* made = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return PkeyPtr(made);
}

bool rsa_verifies(const OpenPgpKey& key, const SignatureInfo& info, const EVP_MD* md, std::string_view digest) {
    // The exact bit length, as read_mpi leaves no leading zero byte: 256 bytes starting with 0x80
    // give 255 * 8 + 8 = 2048, while a first byte of 0x7F gives 2047 and is refused. An empty
    // modulus counts as 0.
    const std::size_t bits =
        key.n.empty() ? 0 : (key.n.size() - 1) * 8 + std::bit_width(static_cast<unsigned char>(key.n[0]));
    if (bits < smallest_modulus_bits || bits > largest_modulus_bits) return false;
    // OpenSSL expects an RSA signature as long as the modulus, but the MPI has lost its leading
    // zeros. A number longer than the modulus can't be a signature by this key.
    const auto signature = pad_to_length(info.numbers[0], key.n.size());
    if (!signature) return false;
    PkeyPtr pkey = rsa_key(key);
    if (!pkey) return false;
    PkeyCtxPtr context(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.get(), nullptr));
    // The context must be initialised for verifying before the padding and digest can be set. Only
    // 1 means verified: OpenSSL reports failures as 0 or negative values, so a plain truth test
    // would accept some errors.
    return context && EVP_PKEY_verify_init(context.get()) == 1 &&
           EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) == 1 &&
           EVP_PKEY_CTX_set_signature_md(context.get(), md) == 1 &&
           EVP_PKEY_verify(context.get(), bytes(*signature), signature->size(), bytes(digest), digest.size()) == 1;
}

// Reads two numbers, which are there because key_may_have_made has matched the key's algorithm
// with the signature's.
bool ed25519_verifies(const OpenPgpKey& key, const SignatureInfo& info, std::string_view digest) {
    const auto r = pad_to_length(info.numbers[0], 32);
    const auto s = pad_to_length(info.numbers[1], 32);
    if (!r || !s) return false;
    // An Ed25519 signature is 64 octets, r and then s, each at its full 32.
    const std::string signature = *r + *s;
    PkeyPtr pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.point.data(), key.point.size()));
    MdCtxPtr context(EVP_MD_CTX_new());
    // No digest is named, as Ed25519 hashes internally; the OpenPGP digest is the message it
    // signs. OpenSSL offers this only as a one-shot call.
    return pkey && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
           EVP_DigestVerify(context.get(), bytes(signature), signature.size(), bytes(digest), digest.size()) == 1;
}

// The cheap tests, made before the message is hashed. An issuer field that is absent rules out no
// key; one that is present must match.
bool key_may_have_made(const OpenPgpKey& key, const SignatureInfo& info, std::uint64_t now) {
    if (static_cast<std::uint8_t>(key.algorithm) != info.public_key_algorithm) return false;
    if (info.issuer_key_id && *info.issuer_key_id != key.key_id()) return false;
    if (info.issuer_fingerprint && *info.issuer_fingerprint != key.fingerprint) return false;
    // Summed in 64 bits, since two 32-bit values could wrap. Created at 1000 with an expiration of
    // 60, the signature holds through 1059 and is refused from 1060.
    if (info.expiration != 0 && now >= std::uint64_t{info.creation} + info.expiration) return false;
    return digest_of(info.hash_algorithm) != nullptr;
}

}  // namespace

bool verify_detached_signature_at(std::string_view key_block, std::string_view message, std::string_view signature,
                                  std::uint64_t now) {
    const auto info = read_signature(signature);
    if (!info) return false;
    // A key that doesn't match only moves the search on; an empty or unreadable block has no keys
    // and ends in false.
    for (const auto& key : read_key_block(key_block)) {
        if (!key_may_have_made(key, *info, now)) continue;
        const EVP_MD* md = digest_of(info->hash_algorithm);
        const auto digest = signed_digest(md, message, *info);
        // The two stored octets are a quick filter: a mismatch spares the public-key operation,
        // while a match proves nothing yet.
        if (!digest || static_cast<unsigned char>((*digest)[0]) != info->left16[0] ||
            static_cast<unsigned char>((*digest)[1]) != info->left16[1])
            continue;
        const bool verified = key.algorithm == KeyAlgorithm::Rsa ? rsa_verifies(key, *info, md, *digest)
                                                                 : ed25519_verifies(key, *info, *digest);
        if (verified) return true;
    }
    return false;
}

bool verify_detached_signature(std::string_view key_block, std::string_view message, std::string_view signature) {
    // A clock set before 1970 gives a negative count, which as an unsigned number would be far in
    // the future; it becomes 0.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    return verify_detached_signature_at(key_block, message, signature,
                                        seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds));
}

}  // namespace harvel::tools::openpgp
