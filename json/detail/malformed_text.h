#pragma once
// The words for a text that is not JSON, in the short forms the stored
// files' readers have always used ("EOF while parsing a value", "trailing
// comma", "expected value") in place of the parser's own sentences.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::json::detail {

// The bytes of a text as far as its reader still holds them: the whole of
// a text in memory, the last stretch of one streamed from a file.
class HeldBytes {
public:
    virtual ~HeldBytes() = default;
    // None for a byte not read yet or already dropped.
    virtual std::optional<char> at(std::size_t offset) const = 0;
};

// `parser` is the parser's message without its head; `read` the bytes of
// the text it had read when it stopped.
std::string malformed_words(std::string_view parser, const HeldBytes& text, std::size_t read);

}  // namespace harvel::json::detail
