#pragma once
// The text in memory as the JSON parser walks it, noting how far it has
// read.

#include <cstddef>
#include <iterator>

namespace harvel::json::detail {

// Walks the text for the JSON parser and notes how far it has read, which
// is the only place the parser's events can be told.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, const char* base, std::size_t* read,
                     const char* jump_from = nullptr, const char* jump_to = nullptr)
        : at_(at), base_(base), read_(read), jump_from_(jump_from), jump_to_(jump_to) {}

    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        if (at_ == jump_from_) at_ = jump_to_;
        *read_ = static_cast<std::size_t>(at_ - base_);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_;
    const char* base_;
    std::size_t* read_;
    const char* jump_from_;  // reaching it goes on at jump_to_
    const char* jump_to_;
};

}  // namespace harvel::json::detail
