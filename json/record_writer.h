#pragma once
// Records written as compact JSON (no spaces, no line breaks) with their
// members in declaration order, from the same field tables that read them.
// Strings are escaped as nlohmann/json escapes them; a double is written in
// the shortest form that reads back to the same value.

#include <charconv>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/record_sink.h"

namespace harvel::json {

// Appends to one text; the commas between members and elements are its own.
// The first string that is not UTF-8 spoils the whole output.
class CompactWriter {
public:
    explicit CompactWriter(std::string& out) : out_(out) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }
    void key(std::string_view name);
    void string(std::string_view text);
    void null();
    void boolean(bool value);
    void number(std::uint64_t value);
    void number(std::int64_t value);
    // Not finite: null, as JSON has no such numbers.
    void number(double value);
    // The shortest text that reads back as the same 32-bit value (1.1, not
    // the double nearest it); not finite: null.
    void number(float value);

    // Why the output cannot be used, when it cannot.
    const std::optional<std::string>& fault() const { return fault_; }

private:
    void open(char bracket);
    void close(char bracket);
    void before_value();
    template <class Floating>
    void shortest(Floating value);

    std::string& out_;
    std::vector<bool> first_;  // per open container: nothing written in it yet
    bool after_key_ = false;
    std::optional<std::string> fault_;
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
inline void write_value(CompactWriter& writer, std::int64_t number) { writer.number(number); }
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
// A flag that is written only when raised.
inline bool is_empty_value(bool flag) { return !flag; }
template <class T>
bool is_empty_value(const T&) {
    return false;
}

// The record's members, appended to an object the caller has opened.
template <class Record>
void write_members(CompactWriter& writer, const Record& record) {
    std::apply(
        [&](auto... fields) {
            auto one = [&]<auto Member>(Field<Member> field) {
                const auto& value = record.*Member;
                if (field.member.omitted_when_empty && is_empty_value(value)) return;
                writer.key(field.member.key);
                write_value(writer, value);
            };
            (one(fields), ...);
        },
        RecordFields<Record>::fields);
}

template <class Record>
    requires requires { RecordFields<Record>::fields; }
void write_value(CompactWriter& writer, const Record& record) {
    writer.begin_object();
    write_members(writer, record);
    writer.end_object();
}

template <class Record>
std::expected<std::string, std::string> write_record(const Record& record) {
    std::string out;
    CompactWriter writer(out);
    write_value(writer, record);
    if (writer.fault()) return std::unexpected(*writer.fault());
    return out;
}

}  // namespace harvel::json
