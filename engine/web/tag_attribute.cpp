// A small reader over the tag's text: the name skipped, attributes read one
// by one with quoted or bare values, matched by name without case.

#include "engine/web/tag_attribute.h"

#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

class TagReader {
public:
    explicit TagReader(std::string_view tag) : tag_(tag) {}

    bool at_end() const { return pos_ >= tag_.size() || tag_[pos_] == '>'; }

    void skip_tag_name() {
        if (pos_ < tag_.size() && tag_[pos_] == '<') ++pos_;
        while (!at_end() && !is_space(tag_[pos_]) && tag_[pos_] != '/') ++pos_;
    }

    // Skips blanks and the '/' of a self-closing tag.
    void skip_separators() {
        while (!at_end() && (is_space(tag_[pos_]) || tag_[pos_] == '/')) ++pos_;
    }

    std::string_view read_name() {
        const std::size_t start = pos_;
        // A name holds at least one character, so a stray '=' cannot stall us.
        if (!at_end()) ++pos_;
        while (!at_end() && !is_space(tag_[pos_]) && tag_[pos_] != '=' && tag_[pos_] != '/') ++pos_;
        return tag_.substr(start, pos_ - start);
    }

    // The value after the name; empty without "=".
    std::string_view read_value() {
        std::size_t look = pos_;
        while (look < tag_.size() && is_space(tag_[look])) ++look;
        if (look >= tag_.size() || tag_[look] != '=') return {};
        pos_ = look + 1;
        while (pos_ < tag_.size() && is_space(tag_[pos_])) ++pos_;
        if (pos_ < tag_.size() && (tag_[pos_] == '"' || tag_[pos_] == '\'')) {
            const char quote = tag_[pos_++];
            const std::size_t start = pos_;
            const std::size_t close = tag_.find(quote, start);
            pos_ = close == std::string_view::npos ? tag_.size() : close + 1;
            return tag_.substr(start,
                               (close == std::string_view::npos ? tag_.size() : close) - start);
        }
        const std::size_t start = pos_;
        while (!at_end() && !is_space(tag_[pos_])) ++pos_;
        return tag_.substr(start, pos_ - start);
    }

private:
    std::string_view tag_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::string_view> tag_attribute(std::string_view tag, std::string_view name) {
    TagReader reader(tag);
    reader.skip_tag_name();
    for (reader.skip_separators(); !reader.at_end(); reader.skip_separators()) {
        const std::string_view attribute = reader.read_name();
        const std::string_view value = reader.read_value();
        if (equals_ascii_nocase(attribute, name)) return value;
    }
    return std::nullopt;
}

}  // namespace harvel::engine
