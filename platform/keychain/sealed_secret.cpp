/*
 * Encrypts secrets with AES-256-GCM under a key from the user's key file, for those that are
 * stored in the settings and not in the keychain. dpapi_protect() and dpapi_unprotect() fetch the
 * key, hand it to seal_secret() or open_sealed() and wipe it afterwards. A sealed blob is a
 * version byte, the nonce, the cipher text and the tag, in that order. Both directions share
 * start(), so they agree on the cipher, nonce length and associated data.
 */
#include "platform/keychain/sealed_secret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <memory>

#include "i18n/random_bytes.h"
#include "i18n/text_pieces.h"
#include "platform/keychain/sign_in_log.h"

namespace harvel::platform::secrets {

namespace {

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// OpenSSL takes lengths as int; the callers compare their input with sealed_input_limit before
// they convert it.
int length_of(std::string_view text) { return static_cast<int>(text.size()); }

// Both directions start alike: the cipher, the nonce's length, key and
// nonce, then the associated data.
bool start(EVP_CIPHER_CTX* context, bool sealing, const SecretKey& key, const unsigned char* nonce) {
    auto init = sealing ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    auto update = sealing ? EVP_EncryptUpdate : EVP_DecryptUpdate;
    int ignored = 0;
    // The order matters: the nonce's length can be set only once the cipher is chosen, and has to
    // be set before the nonce itself is given. The null output pointer in the update marks its
    // input as associated data, which the tag covers but which isn't encrypted or stored in the
    // blob.
    return init(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(sealed_nonce_size),
                               nullptr) == 1 &&
           init(context, nullptr, nullptr, key.data(), nonce) == 1 &&
           update(context, nullptr, &ignored, bytes_of(sealed_associated_data),
                  length_of(sealed_associated_data)) == 1;
}

std::atomic<bool> unopened_logged{false};

void log_unopened(std::string_view reason) {
    // exchange() lets exactly one caller through, even with several threads, so a list full of
    // unopenable secrets logs one line, with the first reason met.
    if (unopened_logged.exchange(true)) return;
    log_warning("sign-ins: a protected secret can't be opened here (" + std::string(reason) +
                        "); it reads as empty");
}

}  // namespace

std::expected<std::string, std::string> seal_secret(std::string_view secret, const SecretKey& key) {
    if (secret.size() >= sealed_input_limit) return std::unexpected(std::string("the secret is too long"));
    // GCM adds no padding, so the cipher text is as long as the secret: a 5-byte secret takes 5
    // bytes besides the version, nonce and tag.
    std::string blob(1 + sealed_nonce_size + secret.size() + sealed_tag_size, '\0');
    auto* out = reinterpret_cast<unsigned char*>(blob.data());
    out[0] = sealed_version;
    unsigned char* nonce = out + 1;
    // Each sealing needs a fresh nonce: GCM loses its protection when one is used twice with the
    // same key. Without random bytes nothing is sealed.
    if (auto random = i18n::random_bytes(nonce, sealed_nonce_size); !random) {
        return std::unexpected(std::move(random.error()));
    }
    unsigned char* cipher_text = nonce + sealed_nonce_size;
    const CipherPtr context(EVP_CIPHER_CTX_new());
    int written = 0;
    int ending = 0;
    const bool sealed = context && start(context.get(), true, key, nonce) &&
                        EVP_EncryptUpdate(context.get(), cipher_text, &written, bytes_of(secret),
                                          length_of(secret)) == 1 &&
                        EVP_EncryptFinal_ex(context.get(), cipher_text + written, &ending) == 1 &&
                        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG,
                                            static_cast<int>(sealed_tag_size),
                                            cipher_text + secret.size()) == 1;
    if (!sealed) return std::unexpected(std::string("the cipher failed"));
    return blob;
}

std::optional<std::string> open_sealed(std::string_view blob, const SecretKey& key) {
    constexpr std::size_t framing = 1 + sealed_nonce_size + sealed_tag_size;
    // The length is checked first, because blob[0] and the subtraction of the framing below need
    // at least that many bytes.
    if (blob.size() < framing || blob.size() >= sealed_input_limit ||
        static_cast<unsigned char>(blob[0]) != sealed_version) {
        return std::nullopt;
    }
    const auto* nonce = bytes_of(blob) + 1;
    const std::string_view cipher_text = blob.substr(1 + sealed_nonce_size, blob.size() - framing);
    // Copied because the control call takes a non-const pointer.
    std::string tag(blob.substr(blob.size() - sealed_tag_size));
    std::string secret(cipher_text.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(secret.data());
    const CipherPtr context(EVP_CIPHER_CTX_new());
    int written = 0;
    int ending = 0;
    // The tag is compared only in the final step, so it must be set before that, and the bytes
    // already in `secret` mean nothing until the step succeeds.
    const bool opened =
        context && start(context.get(), false, key, nonce) &&
        EVP_DecryptUpdate(context.get(), out, &written, bytes_of(cipher_text), length_of(cipher_text)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(sealed_tag_size),
                            tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), out + written, &ending) == 1;
    if (!opened || !i18n::is_utf8(secret)) {
        // A failed attempt may have left decrypted bytes in the buffer; they are wiped before it
        // is freed.
        OPENSSL_cleanse(secret.data(), secret.size());
        return std::nullopt;
    }
    return secret;
}

std::expected<std::string, std::string> dpapi_protect(std::string_view secret) {
    auto file = SecretKeyFile::of_user();
    if (!file) return std::unexpected(std::move(file.error()));
    auto key = file->load_or_create();
    if (!key) return std::unexpected(std::move(key.error()));
    auto blob = seal_secret(secret, *key);
    OPENSSL_cleanse(key->data(), key->size());
    return blob;
}

std::optional<std::string> dpapi_unprotect(std::string_view blob) {
    auto file = SecretKeyFile::of_user();
    if (!file) {
        log_unopened(file.error());
        return std::nullopt;
    }
    // Uses load(), not load_or_create(): a newly made key couldn't open a blob sealed under an
    // earlier one.
    auto key = file->load();
    if (!key) {
        log_unopened(key.error());
        return std::nullopt;
    }
    auto secret = open_sealed(blob, *key);
    OPENSSL_cleanse(key->data(), key->size());
    if (!secret) log_unopened("another user's or computer's key, or a changed text");
    return secret;
}

}  // namespace harvel::platform::secrets
