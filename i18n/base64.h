#pragma once
// Standard-alphabet Base64 (RFC 4648), written padded and read strictly:
// digests servers send in headers, Basic credentials, and the protected
// secrets kept in the settings all use its canonical form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::i18n {

// Always padded to a multiple of four characters.
std::string encode_base64(std::string_view bytes);

// The canonical form only: padded, no white space, unused low bits zero.
// A text that is not canonical was not written by an encoder that worked.
std::optional<std::vector<std::uint8_t>> decode_base64_strict(std::string_view text);

}  // namespace harvel::i18n
