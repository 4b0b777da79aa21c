// nlohmann/json's SAX events routed to the sinks: offsets counted by the
// iterator that feeds the parser, skipped values followed only to their end.
// A file is fed through a window of its last bytes, so reading it takes no
// more memory than its longest value that a sink keeps.

#include "json/value_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "json/detail/counting_iterator.h"
#include "json/detail/malformed_text.h"
#include "json/record_reader.h"

namespace harvel::json {

JsonRead<MemberSink*> ValueSink::open_object(const JsonNode& opening) {
    return std::unexpected(invalid_type(opening, "another value"));
}

JsonRead<ElementSink*> ValueSink::open_array(const JsonNode& opening) {
    return std::unexpected(invalid_type(opening, "another value"));
}

namespace {

// A text in memory, every byte held.
class WholeText final : public detail::HeldBytes {
public:
    explicit WholeText(std::string_view text) : text_(text) {}
    std::optional<char> at(std::size_t offset) const override {
        if (offset >= text_.size()) return std::nullopt;
        return text_[offset];
    }

private:
    std::string_view text_;
};

// A file read in blocks; the bytes just behind the parser stay held for
// the looks back that a number's end and a trailing comma take.
class FileWindow final : public detail::HeldBytes {
public:
    explicit FileWindow(int descriptor) : descriptor_(descriptor) { buffer_.reserve(block + kept_behind); }

    std::optional<char> at(std::size_t offset) const override {
        if (offset < base_ || offset >= base_ + buffer_.size()) return std::nullopt;
        return buffer_[offset - base_];
    }
    // False at the end of the file or after a read error.
    bool has_more() {
        if (position_ < buffer_.size()) return true;
        return refill();
    }
    char current() const { return buffer_[position_]; }
    void advance(std::size_t& read) {
        ++position_;
        read = base_ + position_;
    }
    const std::optional<std::string>& failure() const { return failure_; }

private:
    static constexpr std::size_t block = 64 * 1024;
    static constexpr std::size_t kept_behind = 4096;

    bool refill() {
        if (ended_) return false;
        const std::size_t keep = std::min(kept_behind, buffer_.size());
        const std::size_t dropped = buffer_.size() - keep;
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(dropped));
        base_ += dropped;
        position_ -= dropped;
        buffer_.resize(keep + block);
        ssize_t got = 0;
        do {
            got = ::read(descriptor_, buffer_.data() + keep, block);
        } while (got < 0 && errno == EINTR);
        if (got < 0) failure_ = std::strerror(errno);
        buffer_.resize(keep + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got <= 0) ended_ = true;
        return position_ < buffer_.size();
    }

    int descriptor_;
    std::vector<char> buffer_;
    std::size_t base_ = 0;      // the file offset of buffer_[0]
    std::size_t position_ = 0;  // the parser's next byte in buffer_
    bool ended_ = false;
    std::optional<std::string> failure_;
};

// Feeds the parser from a FileWindow; the end iterator has no window.
class FileIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    FileIterator() = default;
    FileIterator(FileWindow* window, std::size_t* read) : window_(window), read_(read) {}

    char operator*() const { return window_->current(); }
    FileIterator& operator++() {
        window_->advance(*read_);
        return *this;
    }
    FileIterator operator++(int) {
        FileIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const FileIterator& other) const { return at_end() == other.at_end(); }

private:
    bool at_end() const { return window_ == nullptr || !window_->has_more(); }

    FileWindow* window_ = nullptr;
    std::size_t* read_ = nullptr;
};

bool is_number_byte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The parser's own message without its "[json.exception...] parse error at
// line L, column C: " head; our caller adds the place in its own form.
std::string parser_words(const nlohmann::json::exception& error) {
    std::string_view words = error.what();
    if (auto head = words.find("parse error"); head != std::string_view::npos) {
        if (auto colon = words.find(": ", head); colon != std::string_view::npos) {
            return std::string(words.substr(colon + 2));
        }
    }
    if (auto bracket = words.find("] "); bracket != std::string_view::npos) {
        return std::string(words.substr(bracket + 2));
    }
    return std::string(words);
}

// One open array or object whose values go to a sink.
struct OpenContainer {
    MemberSink* members = nullptr;  // set for an object
    ElementSink* elements = nullptr;  // set for an array
};

// The parser's events, routed to the sinks. A value under a key no sink
// wants is followed only as far as telling where it ends.
class SinkDriver {
public:
    SinkDriver(const detail::HeldBytes& text, const std::size_t& read, ValueSink& root, SkippedNesting skipped)
        : text_(text), read_(read), next_(&root), skipped_(skipped) {}

    bool null() { return add_scalar(JsonNode{}); }
    bool boolean(bool value) {
        JsonNode node;
        node.kind = JsonNode::Kind::Boolean;
        node.boolean = value;
        return add_scalar(std::move(node));
    }
    bool number_integer(std::int64_t value) {
        // Only numbers with a minus sign come here: "-0" is the float -0.0,
        // which no whole-number reader takes.
        if (value == 0) return number_float(-0.0, {});
        JsonNode node;
        node.kind = JsonNode::Kind::Integer;
        node.integer = value;
        return add_number(std::move(node));
    }
    bool number_unsigned(std::uint64_t value) {
        JsonNode node;
        node.kind = JsonNode::Kind::Unsigned;
        node.unsigned_number = value;
        return add_number(std::move(node));
    }
    bool number_float(double value, const std::string&) {
        JsonNode node;
        node.kind = JsonNode::Kind::Float;
        node.floating = value;
        return add_number(std::move(node));
    }
    bool string(std::string& value) {
        JsonNode node;
        node.kind = JsonNode::Kind::String;
        node.text = std::move(value);
        return add_scalar(std::move(node));
    }
    bool binary(nlohmann::json::binary_t&) { return false; }  // never produced from JSON text

    bool start_object(std::size_t) { return open(JsonNode::Kind::Object); }
    bool key(std::string& name) {
        last_end_ = read_;
        if (skipping_ > 0) return true;
        auto sink = open_.back().members->member(JsonMember{std::move(name), read_});
        if (!sink) return fail(std::move(sink.error()));
        next_ = *sink;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(JsonNode::Kind::Array); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) {
        if (error_) return false;  // a sink refused first; its words stand
        if (root_ended_) {
            error_ = JsonReadError{"trailing characters", first_byte_after_root() + 1};
        } else {
            std::string words = detail::malformed_words(parser_words(error), text_, read_);
            const std::size_t at = fault_place(words);
            error_ = JsonReadError{std::move(words), at};
        }
        return false;
    }

    JsonRead<void> result() && {
        if (error_) return std::unexpected(std::move(*error_));
        return {};
    }

private:
    // The parser reads one byte past a number before it knows the number
    // has ended; the number ends at its last digit.
    std::size_t number_end() const {
        std::size_t end = read_;
        while (end > 0) {
            const std::optional<char> before = text_.at(end - 1);
            if (!before || is_number_byte(*before)) break;
            --end;
        }
        return end;
    }

    std::size_t first_byte_after_root() const {
        std::size_t at = root_end_;
        for (std::optional<char> c = text_.at(at); c && is_json_space(*c); c = text_.at(++at)) {
        }
        return at;
    }

    bool fail(JsonReadError error) {
        error_ = std::move(error);
        return false;
    }

    // The sink of the value that begins at `at`: the one its key named, or
    // the next element's; none when the value is to be skipped.
    JsonRead<ValueSink*> sink_for_value(std::size_t at) {
        if (!open_.empty() && open_.back().elements != nullptr) {
            return open_.back().elements->element(at);
        }
        ValueSink* sink = next_;
        next_ = nullptr;
        return sink;
    }

    // The parser reads a whole token before it finds the token wrong; the
    // fault stands at the token's first byte, just after the last value,
    // key or bracket (and, where a key or value was due, after the comma
    // or colon that came before it).
    std::size_t fault_place(std::string_view words) const {
        if (words == "number out of range") return number_end();
        const bool unexpected_token = words == "expected `:`" || words == "expected `,` or `}`" ||
                                      words == "expected `,` or `]`" || words == "key must be a string" ||
                                      words == "expected value";
        if (!unexpected_token) return read_;
        const bool after_separator = words == "key must be a string" || words == "expected value";
        std::size_t at = last_end_;
        const auto skip_space = [&] {
            for (std::optional<char> c = text_.at(at); c && is_json_space(*c); c = text_.at(++at)) {
            }
        };
        skip_space();
        if (const std::optional<char> c = text_.at(at); after_separator && c && (*c == ',' || *c == ':')) {
            ++at;
            skip_space();
        }
        return std::min(at + 1, read_);
    }

    bool add_number(JsonNode node) {
        node.at = node.end = number_end();
        last_end_ = node.end;
        return deliver(std::move(node));
    }

    bool add_scalar(JsonNode node) {
        node.at = node.end = read_;
        last_end_ = read_;
        return deliver(std::move(node));
    }

    bool deliver(JsonNode node) {
        if (skipping_ > 0) return true;
        auto sink = sink_for_value(node.at);
        if (!sink) return fail(std::move(sink.error()));
        if (*sink != nullptr) {
            if (auto taken = (*sink)->scalar(node); !taken) return fail(std::move(taken.error()));
        }
        if (open_.empty()) end_root();
        return true;
    }

    // A container counts towards the limit unless it lies in a skipped
    // value the caller lets nest freely.
    bool enter_level() {
        if (++depth_ >= json_depth_limit) return fail(JsonReadError{"recursion limit exceeded", read_});
        return true;
    }

    bool open(JsonNode::Kind kind) {
        last_end_ = read_;
        const bool limited = skipped_ == SkippedNesting::Limited;
        if (skipping_ > 0) {
            ++skipping_;
            return !limited || enter_level();
        }
        JsonNode opening;
        opening.kind = kind;
        opening.at = opening.end = read_;
        auto sink = sink_for_value(read_);
        if (!sink) return fail(std::move(sink.error()));
        if (*sink == nullptr) {
            skipping_ = 1;
            return !limited || enter_level();
        }
        if (!enter_level()) return false;
        OpenContainer container;
        if (kind == JsonNode::Kind::Object) {
            auto members = (*sink)->open_object(opening);
            if (!members) return fail(std::move(members.error()));
            container.members = *members;
        } else {
            auto elements = (*sink)->open_array(opening);
            if (!elements) return fail(std::move(elements.error()));
            container.elements = *elements;
        }
        open_.push_back(container);
        return true;
    }

    bool close() {
        last_end_ = read_;
        if (skipping_ > 0) {
            if (skipped_ == SkippedNesting::Limited) --depth_;
            --skipping_;
            if (skipping_ == 0 && open_.empty()) end_root();
            return true;
        }
        --depth_;
        const OpenContainer container = open_.back();
        open_.pop_back();
        auto closed = container.members != nullptr ? container.members->end_object(read_)
                                                   : container.elements->end_array(read_);
        if (!closed) return fail(std::move(closed.error()));
        if (open_.empty()) end_root();
        return true;
    }

    void end_root() {
        root_ended_ = true;
        root_end_ = read_;
    }

    const detail::HeldBytes& text_;
    const std::size_t& read_;
    ValueSink* next_;  // the sink of the coming value inside an object, or the root's
    std::vector<OpenContainer> open_;
    SkippedNesting skipped_;
    std::size_t depth_ = 0;     // containers open that count towards the limit
    std::size_t skipping_ = 0;  // containers open inside a skipped value
    std::size_t last_end_ = 0;  // just past the last value, key or bracket the parser took
    bool root_ended_ = false;
    std::size_t root_end_ = 0;
    std::optional<JsonReadError> error_;
};

}  // namespace

namespace {

JsonRead<void> read_text(std::string_view text, ValueSink& root, SkippedNesting skipped, std::size_t jump_from,
                         std::size_t jump_to) {
    // The parser would pass over a byte-order mark; JSON text has none.
    if (text.starts_with("\xEF\xBB\xBF")) return std::unexpected(JsonReadError{"expected value", 1});
    std::size_t read = 0;
    const WholeText held(text);
    SinkDriver driver(held, read, root, skipped);
    const char* base = text.data();
    const char* from = jump_from < jump_to ? base + jump_from : nullptr;
    nlohmann::json::sax_parse(detail::CountingIterator(base, base, &read, from, base + jump_to),
                              detail::CountingIterator(base + text.size(), base, &read), &driver);
    return std::move(driver).result();
}

}  // namespace

JsonRead<void> read_json(std::string_view text, ValueSink& root, SkippedNesting skipped) {
    return read_text(text, root, skipped, 0, 0);
}

JsonRead<void> read_json_around(std::string_view text, ValueSink& root, std::size_t from, std::size_t to) {
    return read_text(text, root, SkippedNesting::Limited, from, to);
}

JsonRead<void> read_json_file(int descriptor, ValueSink& root) {
    std::size_t read = 0;
    FileWindow window(descriptor);
    if (window.has_more() && window.current() == '\xEF' && window.at(1) == '\xBB' && window.at(2) == '\xBF') {
        return std::unexpected(JsonReadError{"expected value", 1});
    }
    SinkDriver driver(window, read, root, SkippedNesting::Limited);
    nlohmann::json::sax_parse(FileIterator(&window, &read), FileIterator(), &driver);
    if (window.failure()) return std::unexpected(JsonReadError{*window.failure(), read});
    return std::move(driver).result();
}

}  // namespace harvel::json
