// A scan, not a parse: a row's span is checked as JSON when it is read,
// and the text around the rows by the parser that reads the rest.

#include "model/store/detail/item_spans.h"

#include <cstdint>
#include <cstring>

namespace harvel::model::store::detail {

namespace {

constexpr std::string_view items_key = "items";
constexpr std::size_t items_element = 1;  // the array form's place of the rows

class Scan {
public:
    explicit Scan(std::string_view text) : text_(text) {}

    std::optional<ItemSpans> run() {
        skip_space();
        if (at_ >= text_.size()) return std::nullopt;
        const char opening = text_[at_++];
        if (opening == '{' && !members()) return std::nullopt;
        if (opening == '[' && !elements()) return std::nullopt;
        if (!found_) return std::nullopt;
        return std::move(spans_);
    }

private:
    bool members() {
        skip_space();
        if (peek() == '}') return true;
        for (;;) {
            skip_space();
            if (peek() != '"') return false;
            const std::size_t key_begin = at_ + 1;
            if (!skip_string()) return false;
            const std::string_view key = text_.substr(key_begin, at_ - 1 - key_begin);
            skip_space();
            if (peek() != ':') return false;
            ++at_;
            skip_space();
            if (key.find('\\') != std::string_view::npos) return false;
            if (!member_value(key == items_key)) return false;
            const Next next = after_value('}');
            if (next != Next::More) return next == Next::Closed;
        }
    }

    bool elements() {
        for (std::size_t index = 0;; ++index) {
            skip_space();
            if (!member_value(index == items_element)) return false;
            const Next next = after_value(']');
            if (next != Next::More) return next == Next::Closed;
        }
    }

    bool member_value(bool holds_rows) {
        if (holds_rows) return !found_ && rows();
        return skip_value();
    }

    enum class Next : std::uint8_t { More, Closed, Wrong };

    // What follows a member of the top-level container.
    Next after_value(char closing) {
        skip_space();
        const char next = peek();
        ++at_;
        if (next == closing) return Next::Closed;
        return next == ',' ? Next::More : Next::Wrong;
    }

    bool rows() {
        if (peek() != '[') return false;
        found_ = true;
        spans_.open = at_++;
        skip_space();
        if (peek() == ']') {
            spans_.close = at_++;
            return true;
        }
        for (;;) {
            skip_space();
            const std::size_t begin = at_;
            if (!skip_value()) return false;
            spans_.rows.push_back(TextSpan{begin, at_});
            skip_space();
            const char next = peek();
            if (next == ']') {
                spans_.close = at_++;
                return true;
            }
            if (next != ',') return false;
            ++at_;
        }
    }

    // One value from `at_`: a string, a container to its matching bracket,
    // or a bare word up to the next separator.
    bool skip_value() {
        const char first = peek();
        if (first == '"') return skip_string();
        if (first == '{' || first == '[') {
            ++at_;
            std::size_t open = 1;
            while (open > 0) {
                if (at_ >= text_.size()) return false;
                const char c = text_[at_];
                if (c == '"') {
                    if (!skip_string()) return false;
                    continue;
                }
                ++at_;
                if (c == '{' || c == '[') {
                    if (++open > deepest_row) return false;
                } else if (c == '}' || c == ']') {
                    --open;
                }
            }
            return true;
        }
        const std::size_t begin = at_;
        while (at_ < text_.size() && !ends_word(text_[at_])) ++at_;
        return at_ > begin;
    }

    // To the quote that no odd run of backslashes stands before; the text
    // is searched for quotes a run at a time, as strings are most of a list.
    bool skip_string() {
        ++at_;
        for (;;) {
            const void* found = std::memchr(text_.data() + at_, '"', text_.size() - at_);
            if (found == nullptr) return false;
            const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
            std::size_t escapes = quote;
            while (escapes > at_ && text_[escapes - 1] == '\\') --escapes;
            at_ = quote + 1;
            if ((quote - escapes) % 2 == 0) return true;
        }
    }

    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool ends_word(char c) {
        return is_space(c) || c == ',' || c == ']' || c == '}' || c == '{' || c == '[' || c == '"' || c == ':';
    }

    void skip_space() {
        while (at_ < text_.size() && is_space(text_[at_])) ++at_;
    }
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    std::string_view text_;
    std::size_t at_ = 0;
    bool found_ = false;
    ItemSpans spans_;
};

}  // namespace

std::optional<ItemSpans> item_spans(std::string_view text) { return Scan(text).run(); }

}  // namespace harvel::model::store::detail
