// The tree built from the parser's events through an iterator that counts
// what was read, and an offset turned into the line and column a person sees.

#include "json/located_json.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <nlohmann/json.hpp>

namespace harvel::json {

namespace {

// Walks the text for the JSON parser and notes how far it has read, which
// is the only place the parser's events can be told.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, const char* base, std::size_t* read)
        : at_(at), base_(base), read_(read) {}

    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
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

class TreeBuilder {
public:
    TreeBuilder(std::string_view text, const std::size_t& read) : text_(text), read_(read) {}

    bool null() { return add_scalar(JsonNode{}); }
    bool boolean(bool value) {
        JsonNode node;
        node.kind = JsonNode::Kind::Boolean;
        node.boolean = value;
        return add_scalar(std::move(node));
    }
    bool number_integer(std::int64_t value) {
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
        pending_key_ = JsonMember{std::move(name), read_};
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(JsonNode::Kind::Array); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) {
        if (root_ended_) {
            error_ = JsonReadError{"trailing characters", first_byte_after_root() + 1};
        } else {
            error_ = JsonReadError{parser_words(error), read_};
        }
        return false;
    }

    std::expected<JsonNode, JsonReadError> result() && {
        if (error_) return std::unexpected(std::move(*error_));
        return std::move(root_);
    }

private:
    // The parser reads one byte past a number before it knows the number
    // has ended; the number ends at its last digit.
    std::size_t number_end() const {
        std::size_t end = read_;
        while (end > 0 && !is_number_byte(text_[end - 1])) --end;
        return end;
    }

    std::size_t first_byte_after_root() const {
        std::size_t at = root_end_;
        while (at < text_.size() && is_json_space(text_[at])) ++at;
        return at;
    }

    bool add_scalar(JsonNode node) {
        node.at = node.end = read_;
        return attach(std::move(node));
    }

    bool add_number(JsonNode node) {
        node.at = node.end = number_end();
        return attach(std::move(node));
    }

    bool open(JsonNode::Kind kind) {
        if (open_.size() >= json_depth_limit) {
            error_ = JsonReadError{"recursion limit exceeded", read_};
            return false;
        }
        JsonNode node;
        node.kind = kind;
        node.at = read_;
        open_.push_back(std::move(node));
        open_keys_.push_back(std::move(pending_key_));
        return true;
    }

    bool close() {
        JsonNode node = std::move(open_.back());
        open_.pop_back();
        pending_key_ = std::move(open_keys_.back());
        open_keys_.pop_back();
        node.end = read_;
        return attach(std::move(node));
    }

    bool attach(JsonNode node) {
        if (open_.empty()) {
            root_ = std::move(node);
            root_ended_ = true;
            root_end_ = read_;
            return true;
        }
        JsonNode& parent = open_.back();
        if (parent.kind == JsonNode::Kind::Object) parent.members.push_back(std::move(pending_key_));
        parent.items.push_back(std::move(node));
        return true;
    }

    std::string_view text_;
    const std::size_t& read_;
    std::vector<JsonNode> open_;
    std::vector<JsonMember> open_keys_;  // the key each open container stands under
    JsonMember pending_key_;
    JsonNode root_;
    bool root_ended_ = false;
    std::size_t root_end_ = 0;
    std::optional<JsonReadError> error_;
};

}  // namespace

std::string describe(const JsonReadError& error, std::string_view text) {
    const std::size_t offset = std::min(error.offset, text.size());
    const std::string_view read = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    const std::size_t last_break = read.rfind('\n');
    const std::size_t column = last_break == std::string_view::npos ? offset : offset - last_break - 1;
    return error.what + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::expected<JsonNode, JsonReadError> parse_located_json(std::string_view text) {
    std::size_t read = 0;
    TreeBuilder builder(text, read);
    const char* base = text.data();
    nlohmann::json::sax_parse(CountingIterator(base, base, &read),
                              CountingIterator(base + text.size(), base, &read), &builder);
    return std::move(builder).result();
}

JsonNode node_from_json(const nlohmann::json& value) {
    JsonNode node;
    switch (value.type()) {
        case nlohmann::json::value_t::boolean:
            node.kind = JsonNode::Kind::Boolean;
            node.boolean = value.get<bool>();
            break;
        case nlohmann::json::value_t::number_integer:
            node.kind = JsonNode::Kind::Integer;
            node.integer = value.get<std::int64_t>();
            break;
        case nlohmann::json::value_t::number_unsigned:
            node.kind = JsonNode::Kind::Unsigned;
            node.unsigned_number = value.get<std::uint64_t>();
            break;
        case nlohmann::json::value_t::number_float:
            node.kind = JsonNode::Kind::Float;
            node.floating = value.get<double>();
            break;
        case nlohmann::json::value_t::string:
            node.kind = JsonNode::Kind::String;
            node.text = value.get<std::string>();
            break;
        case nlohmann::json::value_t::array:
            node.kind = JsonNode::Kind::Array;
            for (const auto& item : value) node.items.push_back(node_from_json(item));
            break;
        case nlohmann::json::value_t::object:
            node.kind = JsonNode::Kind::Object;
            for (const auto& [key, item] : value.items()) {
                node.members.push_back(JsonMember{key, 0});
                node.items.push_back(node_from_json(item));
            }
            break;
        default: break;  // null, and binary values, which JSON text never holds
    }
    return node;
}

}  // namespace harvel::json
