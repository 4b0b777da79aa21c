#pragma once
// The channel token, made fresh at every start from the system's random
// source, and the constant-time comparison every token and proof goes
// through, so that timing tells a guessing peer nothing.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace harvel::ipc {

// 16 lowercase hexadecimal digits per index, from `first` up to `end` - 1;
// empty when `first` is not below `end`.
std::string random_hex(std::size_t first, std::size_t end);

// 64 lowercase hexadecimal digits (32 random bytes).
std::string new_token();

inline constexpr std::size_t token_length = 64;

// Texts of different lengths differ at once; equal lengths are compared in
// time that does not depend on where they differ.
bool texts_match_secretly(std::string_view given, std::string_view expected);

bool is_lower_hex(std::string_view text);
std::string lower_hex(std::span<const unsigned char> bytes);

}  // namespace harvel::ipc
