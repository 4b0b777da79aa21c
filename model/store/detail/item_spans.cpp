// A scan, not a parse: a row's span is checked as JSON when it is read,
// and the text around the rows by the parser that reads the rest.

#include "model/store/detail/item_spans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace harvel::model::store::detail {

namespace {

constexpr std::string_view items_key = "items";
constexpr std::size_t items_element = 1;  // the array form's place of the rows

// The end of the rows' array as the list's writer lays it out: at the
// depth of the file's members, followed by the columns. A line break
// stands in no string, and every deeper line is indented further, so in
// such a file it stands only there.
constexpr std::string_view written_rows_end = "\n  ],\n  \"columns\": ";
constexpr std::size_t bracket_in_rows_end = 3;
// The end is looked for in the file's last part only: the members after
// the rows are small beside them (a queue names each row by its id).
constexpr std::size_t least_end_search = std::size_t{4} << 20;
constexpr std::size_t end_search_share = 8;

class Scan {
public:
    explicit Scan(std::string_view text, std::size_t first_rows = static_cast<std::size_t>(-1))
        : text_(text), first_rows_(first_rows) {}

    std::optional<ItemSpans> run() {
        skip_space();
        if (at_ >= text_.size()) return std::nullopt;
        const char opening = text_[at_++];
        if (opening == '{' && !members()) return std::nullopt;
        if (opening == '[' && !elements()) return std::nullopt;
        if (!found_) return std::nullopt;
        return std::move(spans_);
    }

    // The rows from `at` up to `close`, to the first that is no value.
    std::vector<TextSpan> rows_until(std::size_t at, std::size_t close) {
        std::vector<TextSpan> found;
        at_ = at;
        std::size_t rows_end = at;  // where the rows not found yet begin
        for (;;) {
            skip_space();
            const std::size_t begin = at_;
            if (begin >= close) return found;
            if (!skip_value() || at_ > close) break;
            found.push_back(TextSpan{begin, at_});
            rows_end = at_;
            skip_space();
            if (at_ == close) return found;
            if (at_ > close || peek() != ',') break;
            rows_end = ++at_;
        }
        // From where the rows stop, the rest is one span that reads as none.
        std::size_t from = rows_end;
        while (from < close && is_space(text_[from])) ++from;
        std::size_t end = close;
        while (end > from && is_space(text_[end - 1])) --end;
        if (end > from) found.push_back(TextSpan{from, end});
        return found;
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
            if (spans_.rows.size() == first_rows_ && leave_rest()) return true;
        }
    }

private:
    // Past the rows found, to the array's end when the file ends as the
    // writer ends it; false (the scan goes on) when it does not.
    bool leave_rest() {
        const std::size_t window = std::max(least_end_search, text_.size() / end_search_share);
        const std::size_t search_from = std::max(at_, text_.size() > window ? text_.size() - window : 0);
        first_rows_ = static_cast<std::size_t>(-1);
        const std::optional<std::size_t> close = written_close(search_from);
        if (!close) return false;
        spans_.unscanned = TextSpan{at_, *close};
        spans_.close = *close;
        at_ = *close + 1;
        return true;
    }

    // The last ']' after `from` that ends the rows as the writer ends them,
    // looked for bracket by bracket from the file's end.
    std::optional<std::size_t> written_close(std::size_t from) const {
        std::size_t end = text_.size();
        while (end > from) {
            const void* found = ::memrchr(text_.data() + from, ']', end - from);
            if (found == nullptr) return std::nullopt;
            const auto bracket = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
            if (bracket >= from + bracket_in_rows_end &&
                text_.substr(bracket - bracket_in_rows_end).starts_with(written_rows_end)) {
                return bracket;
            }
            end = bracket;
        }
        return std::nullopt;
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
    std::size_t first_rows_;
    std::size_t at_ = 0;
    bool found_ = false;
    ItemSpans spans_;
};

}  // namespace

std::optional<ItemSpans> item_spans(std::string_view text, std::size_t first_rows) {
    return Scan(text, first_rows).run();
}

std::vector<TextSpan> rows_between(std::string_view text, TextSpan unscanned) {
    return Scan(text).rows_until(unscanned.begin, unscanned.end);
}

}  // namespace harvel::model::store::detail
