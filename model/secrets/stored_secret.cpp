#include "model/secrets/stored_secret.h"

#include "i18n/base64.h"
#include "i18n/text_pieces.h"
#include "model/secrets/raw_secrets.h"
#include "platform/keychain/keychain.h"
#include "platform/keychain/sealed_secret.h"

namespace harvel::model::secrets {

namespace {

std::string opened_dpapi_form(std::string_view encoded) {
    const auto blob = i18n::decode_base64_strict(encoded);
    if (!blob || blob->size() >= platform::secrets::sealed_input_limit) return {};
    const std::string_view bytes(reinterpret_cast<const char*>(blob->data()), blob->size());
    auto secret = platform::secrets::dpapi_unprotect(bytes);
    if (!secret || !i18n::is_utf8(*secret)) return {};
    return std::move(*secret);
}

}  // namespace

std::optional<std::string_view> strip_plain_prefix(std::string_view text) {
    if (!text.starts_with(plain_prefix)) return std::nullopt;
    const std::string_view rest = text.substr(plain_prefix.size());
    if (rest.starts_with(keychain_prefix) || rest.starts_with(plain_prefix)) return rest;
    return std::nullopt;
}

std::string resolve_secret(std::string_view stored) {
    if (raw_secrets()) return std::string(stored);
    if (stored.starts_with(keychain_prefix)) return platform::keychain::sign_in_entries(stored);
    if (auto rest = strip_plain_prefix(stored)) return std::string(*rest);
    if (stored.starts_with(dpapi_prefix)) return opened_dpapi_form(stored.substr(dpapi_prefix.size()));
    return std::string(stored);
}

std::expected<std::string, std::string> sealed_form(std::string_view secret) {
    if (secret.empty()) return std::unexpected(std::string("nothing to seal"));
    auto blob = platform::secrets::dpapi_protect(secret);
    if (!blob) return std::unexpected(std::move(blob.error()));
    return std::string(dpapi_prefix) + i18n::encode_base64(*blob);
}

std::string protect_secret(std::string_view secret) {
    if (auto sealed = sealed_form(secret)) return std::move(*sealed);
    if (secret.starts_with(keychain_prefix) || strip_plain_prefix(secret)) {
        return std::string(plain_prefix) + std::string(secret);
    }
    return std::string(secret);
}

}  // namespace harvel::model::secrets
