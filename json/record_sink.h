#pragma once
// Records read straight from the text by a table of their fields: each key
// names a member and the member's type picks its reader. Keys are matched
// byte for byte (an alias fills the same member, so giving both is giving it
// twice), a key given twice is refused, unknown keys are skipped with their
// values, and a record may also be given as an array of its members in
// declaration order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/record_reader.h"
#include "json/value_sink.h"

namespace harvel::json {

// How one member of a record stands in the text.
struct MemberRule {
    std::string_view key;
    std::string_view alias = {};  // read only, never written
    bool required = false;
    bool omitted_when_empty = false;  // the writer leaves out an empty value (or a false flag), key and all
    // An optional value without a declared default: an object may leave it
    // out, but the array form must give it (null allowed).
    bool required_in_array = false;
    // Read from files an older build wrote, and never written again.
    bool never_written = false;
};

// A record's member `Member` (a pointer to member) under its key.
template <auto Member>
struct Field {
    MemberRule member;
};

// A member whose value is read by a hook of the record's own (a secret
// that is resolved as it is read, a text with a format of its own) in
// place of the reader its type would pick. It is written as its type is,
// or by `Write` (a secret that is protected as it is written), which takes
// the writer and the member's value.
template <auto Member, auto Read, auto Write = nullptr>
struct HookedField : Field<Member> {};

template <auto Member, auto Read, auto Write = nullptr>
constexpr HookedField<Member, Read, Write> hooked_field(std::string_view key, bool required = false) {
    return {{MemberRule{key, {}, required, false}}};
}
template <auto Member, auto Read, auto Write = nullptr>
constexpr HookedField<Member, Read, Write> hooked_field(MemberRule rule) {
    return {{rule}};
}

template <auto Member>
constexpr Field<Member> field(std::string_view key, std::string_view alias = {}) {
    return {MemberRule{key, alias, false, false}};
}
template <auto Member>
constexpr Field<Member> required_field(std::string_view key) {
    return {MemberRule{key, {}, true, false}};
}
template <auto Member>
constexpr Field<Member> omitted_when_empty(std::string_view key) {
    return {MemberRule{key, {}, false, true}};
}
template <auto Member>
constexpr Field<Member> undefaulted_field(std::string_view key) {
    return {MemberRule{key, {}, false, false, true}};
}
template <auto Member>
constexpr Field<Member> never_written_field(std::string_view key) {
    return {MemberRule{key, {}, false, false, false, true}};
}

// A record type is made readable and writable by a specialisation with
//   static constexpr std::string_view name;
//   static constexpr std::tuple fields{field<&Record::member>("key"), ...};
// listing every member in declaration order.
template <class Record>
struct RecordFields;

template <class Record>
inline constexpr auto field_specs = std::apply(
    [](auto... fields) { return std::array<MemberRule, sizeof...(fields)>{fields.member...}; },
    RecordFields<Record>::fields);

// The members of a record, for the array form and for missing or repeated
// keys; `make_member` gives the sink of field `index`.
class RecordSinkBase : public ValueSink, public MemberSink, public ElementSink {
public:
    JsonRead<void> scalar(JsonNode& value) override;
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override;
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override;
    JsonRead<ValueSink*> member(const JsonMember& key) override;
    JsonRead<void> end_object(std::size_t end) override;
    JsonRead<ValueSink*> element(std::size_t at) override;
    JsonRead<void> end_array(std::size_t end) override;

protected:
    RecordSinkBase(std::string_view name, std::span<const MemberRule> members)
        : name_(name), members_(members) {}
    virtual std::unique_ptr<ValueSink> make_member(std::size_t index) = 0;

private:
    std::string_view name_;
    std::span<const MemberRule> members_;
    std::vector<bool> seen_;
    std::size_t given_ = 0;  // elements of the array form so far
    std::optional<std::size_t> parsed_size_;  // the array's length, when read from a parsed value
    std::unique_ptr<ValueSink> current_;
};

// An array element beyond what a record or group holds: in a text, the
// element is where the text should have ended; in a parsed value, the whole
// array is too long.
JsonReadError surplus_element(std::size_t at, std::optional<std::size_t> parsed_size);

template <class T>
std::unique_ptr<ValueSink> sink_for(T& target);

template <class T, JsonRead<T> (*Read)(const JsonNode&)>
class ScalarSink;

template <class T, JsonRead<T> (*Read)(const JsonNode&)>
class HookSink;

template <class Record>
class RecordSink final : public RecordSinkBase {
public:
    explicit RecordSink(Record& target)
        : RecordSinkBase(RecordFields<Record>::name, field_specs<Record>), target_(target) {}

protected:
    std::unique_ptr<ValueSink> make_member(std::size_t index) override {
        return std::apply(
            [&](auto... fields) {
                std::unique_ptr<ValueSink> sink;
                std::size_t at = 0;
                ((at++ == index ? void(sink = sink_of(fields)) : void()), ...);
                return sink;
            },
            RecordFields<Record>::fields);
    }

private:
    template <auto Member>
    std::unique_ptr<ValueSink> sink_of(Field<Member>) {
        return sink_for(target_.*Member);
    }
    template <auto Member, auto Read, auto Write>
    std::unique_ptr<ValueSink> sink_of(HookedField<Member, Read, Write>) {
        using Value = std::remove_reference_t<decltype(std::declval<Record&>().*Member)>;
        return std::make_unique<HookSink<Value, Read>>(target_.*Member);
    }

    Record& target_;
};

// ---- Sinks of single members, picked by the member's type.

template <class T>
struct SinkOf;

template <class T>
std::unique_ptr<ValueSink> sink_for(T& target) {
    return std::make_unique<typename SinkOf<T>::type>(target);
}

// A scalar read by one of the record readers.
template <class T, JsonRead<T> (*Read)(const JsonNode&)>
class ScalarSink final : public ValueSink {
public:
    explicit ScalarSink(T& target) : target_(target) {}
    JsonRead<void> scalar(JsonNode& value) override { return store(target_, Read(value)); }

private:
    T& target_;
};

// A value of any form handed whole to a hook: a scalar as it comes, an
// object or array once its located tree is complete (a record kept in
// another component's own form, such as the engine's checksum).
class HookSinkBase : public ValueSink, public MemberSink, public ElementSink {
public:
    HookSinkBase();
    ~HookSinkBase() override;
    JsonRead<void> scalar(JsonNode& value) override { return finish(value); }
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override;
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override;
    JsonRead<ValueSink*> member(const JsonMember& key) override;
    JsonRead<void> end_object(std::size_t end) override;
    JsonRead<ValueSink*> element(std::size_t at) override;
    JsonRead<void> end_array(std::size_t end) override;

protected:
    virtual JsonRead<void> finish(const JsonNode& value) = 0;

private:
    ValueSink& start_tree();

    JsonNode tree_;
    std::unique_ptr<ValueSink> builder_;
    MemberSink* members_ = nullptr;
    ElementSink* elements_ = nullptr;
};

template <class T, JsonRead<T> (*Read)(const JsonNode&)>
class HookSink final : public HookSinkBase {
public:
    explicit HookSink(T& target) : target_(target) {}

protected:
    JsonRead<void> finish(const JsonNode& value) override { return store(target_, Read(value)); }

private:
    T& target_;
};

JsonRead<std::string> read_text(const JsonNode& node);

// The reader of each scalar type; a member of one of these types gets a
// ScalarSink over it (an optional one, an OptionalSink around that).
template <class T>
inline constexpr std::nullptr_t scalar_reader = nullptr;
template <>
inline constexpr auto scalar_reader<std::string> = &read_text;
template <>
inline constexpr auto scalar_reader<bool> = &read_bool;
template <>
inline constexpr auto scalar_reader<std::uint64_t> = &read_u64;
template <>
inline constexpr auto scalar_reader<std::uint32_t> = &read_u32;
template <>
inline constexpr auto scalar_reader<std::uint16_t> = &read_u16;
template <>
inline constexpr auto scalar_reader<std::uint8_t> = &read_u8;
template <>
inline constexpr auto scalar_reader<std::int64_t> = &read_i64;
template <>
inline constexpr auto scalar_reader<std::int32_t> = &read_i32;
template <>
inline constexpr auto scalar_reader<std::int16_t> = &read_i16;
template <>
inline constexpr auto scalar_reader<std::int8_t> = &read_i8;
template <>
inline constexpr auto scalar_reader<double> = &read_f64;
template <>
inline constexpr auto scalar_reader<float> = &read_f32;

// A member that takes any JSON value, held whole as its located tree
// (nothing is refused but what the text's own rules refuse).
JsonRead<JsonNode> read_any_value(const JsonNode& node);

template <>
struct SinkOf<JsonNode> {
    using type = HookSink<JsonNode, &read_any_value>;
};

template <class T>
concept ReadAsScalar = !std::is_null_pointer_v<std::remove_cvref_t<decltype(scalar_reader<T>)>>;

template <ReadAsScalar T>
struct SinkOf<T> {
    using type = ScalarSink<T, scalar_reader<T>>;
};

// Any other optional value: null gives none, anything else is read by the
// inner type's sink. `Holder` is the optional kind that keeps it (one with
// reset() and emplace()).
template <class T, class Holder = std::optional<T>>
class OptionalSink final : public ValueSink {
public:
    explicit OptionalSink(Holder& target) : target_(target) {}

    JsonRead<void> scalar(JsonNode& value) override {
        if (value.kind == JsonNode::Kind::Null) {
            target_.reset();
            return {};
        }
        return inner().scalar(value);
    }
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override { return inner().open_object(opening); }
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override { return inner().open_array(opening); }

private:
    ValueSink& inner() {
        sink_ = sink_for(target_.emplace());
        return *sink_;
    }

    Holder& target_;
    std::unique_ptr<ValueSink> sink_;
};

template <class T>
struct SinkOf<std::optional<T>> {
    using type = OptionalSink<T>;
};

// A list: an array whose elements are read by the element type; null or any
// other value is refused.
template <class T>
class ListSink final : public ValueSink, public ElementSink {
public:
    explicit ListSink(std::vector<T>& target) : target_(target) {}

    JsonRead<void> scalar(JsonNode& value) override {
        return std::unexpected(invalid_type(value, "a sequence"));
    }
    JsonRead<ElementSink*> open_array(const JsonNode&) override {
        target_.clear();
        return this;
    }
    JsonRead<ValueSink*> element(std::size_t) override {
        current_.emplace(target_.emplace_back());
        return &*current_;
    }
    JsonRead<void> end_array(std::size_t) override { return {}; }

private:
    std::vector<T>& target_;
    std::optional<typename SinkOf<T>::type> current_;
};

template <class T>
struct SinkOf<std::vector<T>> {
    using type = ListSink<T>;
};

// A list of flags, which std::vector<bool> packs and cannot hand out by
// reference.
class FlagListSink final : public ValueSink, public ElementSink {
public:
    explicit FlagListSink(std::vector<bool>& target) : target_(target) {}

    JsonRead<void> scalar(JsonNode& value) override;
    JsonRead<ElementSink*> open_array(const JsonNode&) override;
    JsonRead<ValueSink*> element(std::size_t) override;
    JsonRead<void> end_array(std::size_t) override { return {}; }

private:
    class Flag final : public ValueSink {
    public:
        explicit Flag(std::vector<bool>& target) : target_(target) {}
        JsonRead<void> scalar(JsonNode& value) override;

    private:
        std::vector<bool>& target_;
    };

    std::vector<bool>& target_;
    Flag flag_{target_};
};

template <>
struct SinkOf<std::vector<bool>> {
    using type = FlagListSink;
};

// An optional record: null gives none, an object or an array the record.
template <class Record>
class OptionalRecordSink final : public ValueSink {
public:
    explicit OptionalRecordSink(std::optional<Record>& target) : target_(target) {}

    JsonRead<void> scalar(JsonNode& value) override {
        if (value.kind != JsonNode::Kind::Null) {
            return std::unexpected(
                invalid_type(value, "struct " + std::string(RecordFields<Record>::name)));
        }
        target_.reset();
        return {};
    }
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override {
        return record().open_object(opening);
    }
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override {
        return record().open_array(opening);
    }

private:
    RecordSink<Record>& record() {
        sink_.emplace(target_.emplace());
        return *sink_;
    }

    std::optional<Record>& target_;
    std::optional<RecordSink<Record>> sink_;
};

template <class Record>
    requires requires { RecordFields<Record>::fields; }
struct SinkOf<std::optional<Record>> {
    using type = OptionalRecordSink<Record>;
};

template <class Record>
    requires requires { RecordFields<Record>::fields; }
struct SinkOf<Record> {
    using type = RecordSink<Record>;
};

// The record read from a whole text, or the first fault found in it.
template <class Record>
JsonRead<Record> read_record(std::string_view text, SkippedNesting skipped = SkippedNesting::Limited) {
    Record record{};
    RecordSink<Record> sink(record);
    if (auto read = read_json(text, sink, skipped); !read) return std::unexpected(std::move(read.error()));
    return record;
}

}  // namespace harvel::json
