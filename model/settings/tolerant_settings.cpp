// Each field is read on its own by the record's one reader, handed a
// one-member object, so that every rule of the strict read (secrets
// resolved, the legacy user agent, choices by name) holds here unchanged
// and a refusal stays inside its field. A list that fails is read again
// element by element the same way.

#include "model/settings/tolerant_settings.h"

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

#include "json/record_sink.h"
#include "json/value_replay.h"
#include "model/settings/settings_fields.h"

namespace harvel::model {

namespace {

using json::JsonNode;

template <class T>
inline constexpr bool is_list = false;
template <class T>
inline constexpr bool is_list<std::vector<T>> = true;

// What the reader does with field `index` once its value is refused.
struct FieldOps {
    std::string_view key;
    void (*take_fallback)(Settings& to, const Settings& fallback);
    // Null for a field that is not a list.
    void (*clear)(Settings& settings);
    void (*append_first)(Settings& to, Settings& read);
};

template <auto Member>
FieldOps ops_of(json::Field<Member> field) {
    using Value = std::remove_reference_t<decltype(std::declval<Settings&>().*Member)>;
    FieldOps ops{field.member.key, [](Settings& to, const Settings& fallback) { to.*Member = fallback.*Member; },
                 nullptr, nullptr};
    if constexpr (is_list<Value>) {
        ops.clear = [](Settings& settings) { (settings.*Member).clear(); };
        ops.append_first = [](Settings& to, Settings& read) {
            (to.*Member).push_back(std::move((read.*Member).front()));
        };
    }
    return ops;
}

const auto& field_ops() {
    static const auto ops = std::apply(
        [](auto... fields) { return std::array<FieldOps, sizeof...(fields)>{ops_of(fields)...}; },
        json::RecordFields<Settings>::fields);
    return ops;
}

std::optional<std::size_t> field_index(std::string_view key) {
    const auto& ops = field_ops();
    for (std::size_t index = 0; index < ops.size(); ++index) {
        if (ops[index].key == key) return index;
    }
    return std::nullopt;
}

json::JsonRead<void> read_member(std::string_view key, const JsonNode& value, Settings& into) {
    JsonNode object;
    object.kind = JsonNode::Kind::Object;
    object.at = value.at;
    object.end = value.end;
    object.members.push_back(json::JsonMember{std::string(key), value.at});
    object.items.push_back(value);
    json::RecordSink<Settings> sink(into);
    return json::read_node(object, sink);
}

nlohmann::ordered_json as_value(const JsonNode& node) {
    switch (node.kind) {
        case JsonNode::Kind::Null: return nullptr;
        case JsonNode::Kind::Boolean: return node.boolean;
        case JsonNode::Kind::Integer: return node.integer;
        case JsonNode::Kind::Unsigned: return node.unsigned_number;
        case JsonNode::Kind::Float: return node.floating;
        case JsonNode::Kind::String: return node.text;
        case JsonNode::Kind::Array: {
            auto array = nlohmann::ordered_json::array();
            for (const JsonNode& item : node.items) array.push_back(as_value(item));
            return array;
        }
        case JsonNode::Kind::Object: break;
    }
    auto object = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < node.items.size(); ++i) object[node.members[i].key] = as_value(node.items[i]);
    return object;
}

class TolerantRead {
public:
    TolerantRead(std::string_view text, const Settings& fallback) : text_(text), fallback_(fallback) {}

    json::JsonRead<TolerantSettings> read(const JsonNode& value) {
        if (value.kind == JsonNode::Kind::Object) {
            read_object(value);
        } else if (value.kind == JsonNode::Kind::Array) {
            read_array(value);
        } else {
            return std::unexpected(json::invalid_type(value, "struct Settings"));
        }
        return std::move(out_);
    }

private:
    void read_object(const JsonNode& object) {
        std::array<bool, std::tuple_size_v<decltype(json::RecordFields<Settings>::fields)>> seen{};
        for (std::size_t i = 0; i < object.items.size(); ++i) {
            const json::JsonMember& member = object.members[i];
            const auto index = field_index(member.key);
            if (!index) {
                out_.settings.carried.push_back(CarriedMember{member.key, as_value(object.items[i])});
                continue;
            }
            if (seen[*index]) {
                report(member.key, std::nullopt, json::JsonErrorKind::DuplicateKey, member.key_end);
                continue;
            }
            seen[*index] = true;
            read_field(*index, object.items[i]);
        }
    }

    void read_array(const JsonNode& array) {
        const std::size_t fields = field_ops().size();
        for (std::size_t i = 0; i < array.items.size(); ++i) {
            if (i < fields) {
                read_field(i, array.items[i]);
            } else {
                report("", i + 1, json::JsonErrorKind::Syntax, first_byte_after(array.items[i - 1].end) + 1);
            }
        }
    }

    void read_field(std::size_t index, const JsonNode& value) {
        const FieldOps& ops = field_ops()[index];
        auto read = read_member(ops.key, value, out_.settings);
        if (read) return;
        if (ops.clear && value.kind == JsonNode::Kind::Array) {
            keep_readable_elements(ops, value);
            return;
        }
        report(ops.key, std::nullopt, json::error_kind(read.error()), read.error().offset);
        ops.take_fallback(out_.settings, fallback_);
    }

    void keep_readable_elements(const FieldOps& ops, const JsonNode& list) {
        ops.clear(out_.settings);
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            JsonNode one;
            one.kind = JsonNode::Kind::Array;
            one.at = list.at;
            one.end = list.end;
            one.items.push_back(list.items[i]);
            auto read = read_member(ops.key, one, scratch_);
            if (read) {
                ops.append_first(out_.settings, scratch_);
            } else {
                report(ops.key, i + 1, json::error_kind(read.error()), read.error().offset);
            }
        }
    }

    // Where the next element begins: past blanks, the comma, and blanks.
    std::size_t first_byte_after(std::size_t offset) const {
        const auto skip_blanks = [&] {
            while (offset < text_.size() && std::string_view(" \t\n\r").find(text_[offset]) != std::string_view::npos)
                ++offset;
        };
        skip_blanks();
        if (offset < text_.size() && text_[offset] == ',') ++offset;
        skip_blanks();
        return offset;
    }

    void report(std::string_view key, std::optional<std::size_t> element, json::JsonErrorKind kind,
                std::size_t offset) {
        out_.replaced.push_back(ReplacedSetting{std::string(key), element, kind, json::place_in(text_, offset)});
    }

    std::string_view text_;
    const Settings& fallback_;
    TolerantSettings out_;
    Settings scratch_;  // the reads of single list elements
};

}  // namespace

json::JsonRead<TolerantSettings> settings_from_node_tolerant(const json::JsonNode& value, std::string_view text,
                                                             const Settings& fallback) {
    return TolerantRead(text, fallback).read(value);
}

json::JsonRead<TolerantSettings> settings_from_text_tolerant(std::string_view text, const Settings& fallback) {
    auto value = json::parse_located_json(text);
    if (!value) return std::unexpected(std::move(value.error()));
    return settings_from_node_tolerant(*value, text, fallback);
}

}  // namespace harvel::model
