#pragma once
// The strict decimal reader of numbers given as text on a command line:
// digits with one optional leading '+', so "0x7", "-0" and " 7" are no
// numbers and "010" is ten. Every program reads its switches' numbers with it.

#include <cstdint>
#include <expected>
#include <string_view>

namespace harvel::i18n {

enum class NumberProblem : std::uint8_t { Empty, NotDecimal, TooLarge };

std::expected<std::uint64_t, NumberProblem> parse_whole_number(std::string_view text);

}  // namespace harvel::i18n
