#pragma once
// Bytes as hex digits, two a byte: the build IDs debug files are named by
// (lower case) and the debug IDs reports carry (upper case).

#include <cstdint>
#include <span>
#include <string>

namespace harvel::crash {

enum class HexLetters : bool { lower, upper };

std::string hex_text(std::span<const std::uint8_t> bytes, HexLetters letters = HexLetters::lower);

}  // namespace harvel::crash
