#pragma once
// Secrets sealed under the user's own key when no keychain takes them: the
// list file's "dpapi:" form on Linux. A sealed blob is one version byte
// (1), a 12-byte random nonce, the AES-256-GCM ciphertext of the secret's
// UTF-8 bytes and the 16-byte tag, with "harvel secret v1" as associated
// data. Like DPAPI it keeps a secret from other users and other computers,
// not from the same user.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keychain/secret_key_file.h"

namespace harvel::platform::secrets {

inline constexpr std::uint8_t sealed_version = 1;
inline constexpr std::size_t sealed_nonce_size = 12;
inline constexpr std::size_t sealed_tag_size = 16;
inline constexpr std::string_view sealed_associated_data = "harvel secret v1";
// Longer inputs are refused, as the Windows calls refuse them.
inline constexpr std::uint64_t sealed_input_limit = 1ULL << 32;

std::expected<std::string, std::string> seal_secret(std::string_view secret, const SecretKey& key);
// The secret, or nothing when the blob is not one of ours, was sealed
// under another key, was changed, or does not hold UTF-8.
std::optional<std::string> open_sealed(std::string_view blob, const SecretKey& key);

// Sealing under the user's key file, made when missing; the error says why
// the secret could not be protected.
std::expected<std::string, std::string> dpapi_protect(std::string_view secret);
// Opening with the user's key file. The first blob of a run that does not
// open is logged; it reads as nothing.
std::optional<std::string> dpapi_unprotect(std::string_view blob);

}  // namespace harvel::platform::secrets
