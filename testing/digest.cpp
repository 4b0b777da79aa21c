// The EVP context behind a small digester, and the hex and Base64 forms
// servers put digests in.

#include "testing/digest.h"

#include <openssl/evp.h>

namespace harvel::testing {

namespace {

const EVP_MD* evp_of(DigestAlgo algo) {
    switch (algo) {
        case DigestAlgo::Md5:
            return EVP_md5();
        case DigestAlgo::Sha1:
            return EVP_sha1();
        case DigestAlgo::Sha256:
            return EVP_sha256();
        case DigestAlgo::Sha512:
            return EVP_sha512();
    }
    // Reached only by a value outside the enumerators, which is digested as SHA-256.
    return EVP_sha256();
}

}  // namespace

// Owns the EVP context, and keeps the OpenSSL types out of the header.
struct Digester::Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Digester::Digester(DigestAlgo algo) : context_(std::make_unique<Context>()) {
    EVP_DigestInit_ex(context_->ctx, evp_of(algo), nullptr);
}

// Defined here because unique_ptr needs the complete Context to delete it.
Digester::~Digester() = default;

void Digester::update(std::string_view bytes) {
    EVP_DigestUpdate(context_->ctx, bytes.data(), bytes.size());
}

// The buffer starts at the largest digest size and is cut to the length OpenSSL reports, 20 bytes
// for SHA-1. The context is not initialised again, so no update may follow.
std::vector<std::uint8_t> Digester::finish() {
    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->ctx, out.data(), &length);
    out.resize(length);
    return out;
}

std::vector<std::uint8_t> digest_of(DigestAlgo algo, std::string_view bytes) {
    Digester digester(algo);
    digester.update(bytes);
    return digester.finish();
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: 0xaf becomes "af".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0xf]);
    }
    return out;
}

std::string to_base64(std::span<const std::uint8_t> bytes) {
    // Every started group of 3 bytes takes 4 characters, and EVP_EncodeBlock adds a NUL. For 20
    // bytes that is 4 * 7 + 1 = 29; the call returns 28, and the resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace harvel::testing
