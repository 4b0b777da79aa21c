#pragma once
// Records written with their members in declaration order, from the same
// field tables that read them: compact (no spaces, no line breaks) for the
// channel's lines, or indented for files people open (two blanks a level,
// `[]` and `{}` when empty, no final line break). Strings are escaped as
// nlohmann/json escapes them; a double is written in the shortest form that
// reads back to the same value.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "json/record_sink.h"

namespace harvel::json {

// Appends to one text; the commas between members and elements are its own.
// The first string that is not UTF-8 spoils the whole output.
class CompactWriter {
public:
    explicit CompactWriter(std::string& out) : out_(out) {}
    virtual ~CompactWriter() = default;

    // Each value is written through one of these; a writer that records
    // what would be written instead of writing it overrides every one.
    virtual void begin_object() { open('{'); }
    virtual void end_object() { close('}'); }
    virtual void begin_array() { open('['); }
    virtual void end_array() { close(']'); }
    virtual void key(std::string_view name);
    virtual void string(std::string_view text);
    // A text whose fault, when it is not UTF-8, reads as `fault_words`.
    virtual void string(std::string_view text, std::string_view fault_words);
    virtual void null();
    virtual void boolean(bool value);
    virtual void number(std::uint64_t value);
    virtual void number(std::int64_t value);
    // Not finite: null, as JSON has no such numbers.
    virtual void number(double value);
    // The shortest text that reads back as the same 32-bit value (1.1, not
    // the double nearest it); not finite: null.
    virtual void number(float value);
    // A value kept as the text it was read from, written as it stands: the
    // caller vouches that it is one whole JSON value.
    virtual void raw(std::string_view json_text);

    // Why the output cannot be used, when it cannot.
    const std::optional<std::string>& fault() const { return fault_; }

protected:
    // Each value on a line of its own, `indent` blanks a level deeper,
    // the first value standing `depth` levels deep in a larger text.
    CompactWriter(std::string& out, std::size_t indent, std::size_t depth = 0)
        : out_(out), indent_(indent), depth_(depth) {}

private:
    void open(char bracket);
    void close(char bracket);
    void before_value();
    void new_line();
    template <class Floating>
    void shortest(Floating value);

    std::string& out_;
    std::size_t indent_ = 0;  // 0: compact
    std::size_t depth_ = 0;   // levels around the text, for its indent
    std::vector<bool> first_;  // per open container: nothing written in it yet
    bool after_key_ = false;
    std::optional<std::string> fault_;
};

// The list file's layout: two blanks a level. Given a `depth`, the text of
// one value as it stands that many levels deep in a larger indented text,
// to be put there with `raw`.
class IndentedWriter final : public CompactWriter {
public:
    static constexpr std::size_t indent_width = 2;
    explicit IndentedWriter(std::string& out, std::size_t depth = 0) : CompactWriter(out, indent_width, depth) {}
};

template <class Record>
    requires requires { RecordFields<Record>::fields; }
void write_value(CompactWriter& writer, const Record& record);

inline void write_value(CompactWriter& writer, const std::string& text) { writer.string(text); }
inline void write_value(CompactWriter& writer, bool flag) { writer.boolean(flag); }
inline void write_value(CompactWriter& writer, std::uint64_t number) { writer.number(number); }
inline void write_value(CompactWriter& writer, std::uint32_t number) {
    writer.number(static_cast<std::uint64_t>(number));
}
inline void write_value(CompactWriter& writer, std::uint16_t number) {
    writer.number(static_cast<std::uint64_t>(number));
}
inline void write_value(CompactWriter& writer, std::uint8_t number) {
    writer.number(static_cast<std::uint64_t>(number));
}
inline void write_value(CompactWriter& writer, std::int64_t number) { writer.number(number); }
inline void write_value(CompactWriter& writer, std::int32_t number) {
    writer.number(static_cast<std::int64_t>(number));
}
inline void write_value(CompactWriter& writer, double number) { writer.number(number); }
inline void write_value(CompactWriter& writer, float number) { writer.number(number); }

template <class T>
void write_value(CompactWriter& writer, const std::optional<T>& value) {
    if (value) {
        write_value(writer, *value);
    } else {
        writer.null();
    }
}

template <class T>
void write_value(CompactWriter& writer, const std::vector<T>& list) {
    writer.begin_array();
    for (const T& item : list) write_value(writer, item);
    writer.end_array();
}

template <class T>
bool is_empty_value(const std::optional<T>& value) {
    return !value.has_value();
}
template <class T>
bool is_empty_value(const std::vector<T>& list) {
    return list.empty();
}
// A flag written only when true is empty when false.
inline bool is_empty_value(bool flag) { return !flag; }
template <class T>
bool is_empty_value(const T&) {
    return false;
}

// Whether a member's key and value are written at all.
template <class T>
bool is_written(const MemberRule& rule, const T& value) {
    return !rule.never_written && !(rule.omitted_when_empty && is_empty_value(value));
}

template <class Record, auto Member>
void write_member(CompactWriter& writer, const Record& record, Field<Member> field) {
    const auto& value = record.*Member;
    if (!is_written(field.member, value)) return;
    writer.key(field.member.key);
    write_value(writer, value);
}

template <class Record, auto Member, auto Read, auto Write>
void write_member(CompactWriter& writer, const Record& record, HookedField<Member, Read, Write> field) {
    if constexpr (std::is_null_pointer_v<decltype(Write)>) {
        write_member(writer, record, static_cast<Field<Member>>(field));
    } else {
        const auto& value = record.*Member;
        if (!is_written(field.member, value)) return;
        writer.key(field.member.key);
        Write(writer, value);
    }
}

// The record's members, appended to an object the caller has opened.
template <class Record>
void write_members(CompactWriter& writer, const Record& record) {
    std::apply([&](auto... fields) { (write_member(writer, record, fields), ...); }, RecordFields<Record>::fields);
}

template <class Record>
    requires requires { RecordFields<Record>::fields; }
void write_value(CompactWriter& writer, const Record& record) {
    writer.begin_object();
    write_members(writer, record);
    writer.end_object();
}

template <class Record, class Writer = CompactWriter>
std::expected<std::string, std::string> write_record(const Record& record) {
    std::string out;
    Writer writer(out);
    write_value(writer, record);
    if (writer.fault()) return std::unexpected(*writer.fault());
    return out;
}

template <class Record>
std::expected<std::string, std::string> write_indented_record(const Record& record) {
    return write_record<Record, IndentedWriter>(record);
}

}  // namespace harvel::json
