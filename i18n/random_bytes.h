#pragma once
// Bytes from the kernel's random source (getrandom), for every key, token,
// nonce and code the program makes. A failure goes back to the caller,
// which decides whether it can go on without them.

#include <cstddef>
#include <expected>
#include <string>

namespace harvel::i18n {

// Fills `count` bytes; the error reads "no random bytes: " and the
// system's reason.
std::expected<void, std::string> random_bytes(unsigned char* out, std::size_t count);

}  // namespace harvel::i18n
