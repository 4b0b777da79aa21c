#pragma once
// Which of the list's columns are drawn and which are hidden, in the
// column order: the list draws the first from left to right, and a dropped
// header puts the second after the drawn ones so hidden columns keep their
// relative order at the end.

#include <cstdint>
#include <span>
#include <vector>

namespace harvel::model {

// `visible` is indexed by column number; a number beyond it counts as hidden.
std::vector<std::uint64_t> visible_columns(std::span<const std::uint64_t> order, const std::vector<bool>& visible);
std::vector<std::uint64_t> hidden_columns(std::span<const std::uint64_t> order, const std::vector<bool>& visible);

}  // namespace harvel::model
