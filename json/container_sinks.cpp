/*
 * Counts the values of a fixed-size group as they arrive: surplus ones are refused in element,
 * missing ones in end_array.
 */
#include "json/container_sinks.h"

namespace harvel::json {

std::string tuple_expecting(std::size_t size) { return "a tuple of size " + std::to_string(size); }

std::string array_expecting(std::size_t size) { return "an array of length " + std::to_string(size); }

JsonRead<void> GroupSinkBase::scalar(JsonNode& value) {
    return std::unexpected(invalid_type(value, expecting_));
}

JsonRead<MemberSink*> GroupSinkBase::open_object(const JsonNode& opening) {
    return std::unexpected(invalid_type(opening, expecting_));
}

JsonRead<ElementSink*> GroupSinkBase::open_array(const JsonNode& opening) {
    given_ = 0;
    parsed_size_ = opening.parsed_size;
    return this;
}

JsonRead<ValueSink*> GroupSinkBase::element(std::size_t at) {
    // Checked before make_place, so a derived class only ever sees indexes below size_ and need
    // not check them itself.
    if (given_ == size_) return std::unexpected(surplus_element(at, parsed_size_));
    current_ = make_place(given_++);
    return current_.get();
}

JsonRead<void> GroupSinkBase::end_array(std::size_t end) {
    // Two values for a tuple of three give "invalid length 2, expected a tuple of size 3".
    if (given_ < size_) {
        return std::unexpected(
            JsonReadError{"invalid length " + std::to_string(given_) + ", expected " + expecting_, end});
    }
    return {};
}

}  // namespace harvel::json
