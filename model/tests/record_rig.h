#pragma once
// What the stored-record tests share: the golden texts under tests/data,
// Python's own JSON reader as a second opinion on every written text (no
// key given twice, keys in table order), and each record read from text
// and from a parsed value.

#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/located_json.h"
#include "json/record_sink.h"
#include "json/record_writer.h"
#include "json/value_replay.h"

#include <gtest/gtest.h>

namespace harvel::model::rig {

std::string golden_text(std::string_view name);

// The outermost object's keys in their order, as Python reads the text
// with a hook that refuses a repeated key; the error is Python's reason.
std::expected<std::vector<std::string>, std::string> python_keys(const std::string& text);

// The keys a record's table writes, in order, leaving out `omitted`.
template <class Record>
std::vector<std::string> table_keys() {
    std::vector<std::string> keys;
    for (const json::MemberRule& rule : json::field_specs<Record>) keys.emplace_back(rule.key);
    return keys;
}

template <class Record>
std::expected<Record, std::string> read_text(std::string_view text) {
    auto read = json::read_record<Record>(text);
    if (!read) return std::unexpected(json::describe(read.error(), text));
    return std::move(*read);
}

// Throws nothing: a text nlohmann cannot parse gives the parse's words.
template <class Record>
std::expected<Record, std::string> read_parsed(std::string_view text) {
    auto value = nlohmann::ordered_json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::unexpected(std::string("not JSON"));
    auto read = json::read_record_value<Record>(value);
    if (!read) return std::unexpected(read.error().what);
    return std::move(*read);
}

template <class Record>
std::string indented(const Record& record) {
    return json::write_indented_record(record).value();
}

// A text that reads as `Record` (and passes `check`), or fails with words
// that begin with `fails`, alike from text and from a parsed value unless
// `value_fails` says otherwise for the parsed value ("" meaning it reads).
template <class Record>
void expect_read(const std::string& text, const std::string& fails, const std::optional<std::string>& value_fails,
                 const std::function<void(const Record&)>& check) {
    for (bool parsed : {false, true}) {
        SCOPED_TRACE(parsed ? "from a parsed value" : "from text");
        auto read = parsed ? read_parsed<Record>(text) : read_text<Record>(text);
        const std::string& words = parsed && value_fails ? *value_fails : fails;
        if (words.empty()) {
            ASSERT_TRUE(read) << read.error() << "\n" << text;
            check(*read);
        } else {
            ASSERT_FALSE(read) << text;
            EXPECT_EQ(read.error().rfind(words, 0), 0u) << read.error();
        }
    }
}

template <class Record>
struct ReadCase {
    const char* text;
    std::string fails;  // empty: it reads
    std::function<void(const Record&)> check = [](const Record&) {};
};

template <class Record>
void read_each(std::span<const ReadCase<Record>> cases) {
    for (const ReadCase<Record>& c : cases) {
        SCOPED_TRACE(c.text);
        expect_read<Record>(c.text, c.fails, std::nullopt, c.check);
    }
}

}  // namespace harvel::model::rig
