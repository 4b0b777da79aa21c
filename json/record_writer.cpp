// The commas and colons the writer places itself, strings escaped by
// nlohmann/json, and doubles in std::to_chars's shortest round-trip form.

#include "json/record_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <nlohmann/json.hpp>

namespace harvel::json {

void CompactWriter::new_line() {
    if (indent_ == 0) return;
    out_ += '\n';
    out_.append(indent_ * (depth_ + first_.size()), ' ');
}

void CompactWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (first_.empty()) return;
    if (!first_.back()) out_ += ',';
    first_.back() = false;
    new_line();
}

void CompactWriter::open(char bracket) {
    before_value();
    out_ += bracket;
    first_.push_back(true);
}

void CompactWriter::close(char bracket) {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) new_line();
    out_ += bracket;
}

void CompactWriter::key(std::string_view name) {
    string(name);
    out_ += indent_ == 0 ? ":" : ": ";
    after_key_ = true;
}

namespace {

bool plain_byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
}

// Eight bytes at once: whether any is below 0x20, 0x7f or above, a
// quotation mark or a backslash (the classic "has a zero byte" tricks).
bool word_is_plain(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
    const std::uint64_t special = has_zero(word ^ (ones * '"')) | has_zero(word ^ (ones * '\\')) |
                                  has_zero(word ^ (ones * 0x7f)) | (word & highs);
    return (below_space | special) == 0;
}

// Printable ASCII without a quotation mark or backslash: written as it
// stands, which is what the escaping would give (and most keys, addresses
// and paths are such texts, so a long answer skips the general road).
bool needs_no_escape(std::string_view text) {
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (!word_is_plain(word)) return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), plain_byte);
}

}  // namespace

void CompactWriter::string(std::string_view text) {
    before_value();
    if (needs_no_escape(text)) {
        out_ += '"';
        out_ += text;
        out_ += '"';
        return;
    }
    try {
        out_ += nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception& error) {
        if (!fault_) fault_ = error.what();
        out_ += "\"\"";
    }
}

void CompactWriter::string(std::string_view text, std::string_view fault_words) {
    const bool clean = !fault_;
    string(text);
    if (clean && fault_) fault_ = std::string(fault_words);
}

void CompactWriter::raw(std::string_view json_text) {
    before_value();
    out_ += json_text;
}

void CompactWriter::null() {
    before_value();
    out_ += "null";
}

void CompactWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void CompactWriter::number(std::uint64_t value) {
    before_value();
    out_ += std::to_string(value);
}

void CompactWriter::number(std::int64_t value) {
    before_value();
    out_ += std::to_string(value);
}

template <class Floating>
void CompactWriter::shortest(Floating value) {
    if (!std::isfinite(value)) {
        null();
        return;
    }
    before_value();
    char digits[32];  // the shortest form of any double fits in 24 characters
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, written.ptr);
}

void CompactWriter::number(double value) { shortest(value); }

void CompactWriter::number(float value) { shortest(value); }

}  // namespace harvel::json
