#pragma once
// The characters that end an address found in free text: white space and
// controls, the ASCII marks that never stand unencoded in an address, and
// the quotes, ellipses and brackets of prose and of CJK and fullwidth
// punctuation that a link written in a sentence runs into.

#include <cstddef>
#include <string_view>

namespace harvel::model::transfer::detail {

// The end of the address that starts at `start`: the first stop character,
// or a ")" or "]" that closes nothing opened inside the address.
std::size_t address_end(std::string_view text, std::size_t start);

}  // namespace harvel::model::transfer::detail
