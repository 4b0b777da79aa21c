#pragma once
// The strict decimal reader of numbers given as text on a command line:
// digits with one optional leading '+', so "0x7", "-0" and " 7" are no
// numbers and "010" is ten. A digit of any script counts as its ASCII
// digit ("۱۲" is twelve), as typed on a Persian keyboard. Every program
// reads its switches' numbers, and the windows their typed numbers, with it.

#include <cstdint>
#include <expected>
#include <string_view>

namespace harvel::i18n {

enum class NumberProblem : std::uint8_t { Empty, NotDecimal, TooLarge };

std::expected<std::uint64_t, NumberProblem> parse_whole_number(std::string_view text);

}  // namespace harvel::i18n
