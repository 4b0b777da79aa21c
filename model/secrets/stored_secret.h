#pragma once
// A secret as the list file stores it, and back. A stored text is a
// "keychain:" reference to an entry of the system's keychain, "dpapi:"
// and the Base64 of a blob sealed under the user's key, "plain:" in front
// of a literal that would otherwise read as one of those two, or the
// literal itself. Every failure reads as the empty text: no secret, which
// the next save then stores as such.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::model::secrets {

inline constexpr std::string_view keychain_prefix = "keychain:";
inline constexpr std::string_view plain_prefix = "plain:";
inline constexpr std::string_view dpapi_prefix = "dpapi:";

// The rest after "plain:" when that rest begins with "keychain:" or
// "plain:"; otherwise nothing.
std::optional<std::string_view> strip_plain_prefix(std::string_view text);

// The plain text of a stored one; with the raw-secrets switch on, the
// stored text unchanged. May ask the keychain.
std::string resolve_secret(std::string_view stored);

// "dpapi:" and the sealed blob, or why the secret could not be sealed.
// The empty secret is never sealed.
std::expected<std::string, std::string> sealed_form(std::string_view secret);

// The sealed form; when sealing fails (or for the empty secret), the
// literal, escaped where it would read as a reference. What it gives reads
// back as the secret; only the settings merge keeps the unsealed forms.
std::string protect_secret(std::string_view secret);

}  // namespace harvel::model::secrets
