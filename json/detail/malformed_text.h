#pragma once
// The words for a text that is not JSON, in the short forms the stored
// files' readers have always used ("EOF while parsing a value", "trailing
// comma", "expected value") in place of the parser's own sentences.

#include <cstddef>
#include <string>
#include <string_view>

namespace harvel::json::detail {

// `parser` is the parser's message without its head; `read` the bytes of
// `text` it had read when it stopped.
std::string malformed_words(std::string_view parser, std::string_view text, std::size_t read);

}  // namespace harvel::json::detail
