// Both replays walk their value depth first and stop at the first refusal,
// as the parser's events do; a value no sink asks for is passed over. One
// walk serves both kinds of value through a small view of each.

#include "json/value_replay.h"

namespace harvel::json {

namespace {

// A parsed value: no places, and each container's size told up front.
struct ParsedView {
    using Value = nlohmann::ordered_json;

    static bool is_object(const Value& value) { return value.is_object(); }
    static bool is_array(const Value& value) { return value.is_array(); }
    // Only the kind and the child count travel with the opening; the children follow through
    // each_member or each_element. The array [7,8] opens with parsed_size 2 and an empty one with
    // 0.
    static JsonNode opening(const Value& value) {
        JsonNode node;
        node.kind = value.is_object() ? JsonNode::Kind::Object : JsonNode::Kind::Array;
        node.parsed_size = value.size();
        return node;
    }
    // Zero stands in for every place, so a sink reading through this view must not take an offset
    // of 0 as a position in a text.
    static std::size_t end(const Value&) { return 0; }
    static std::size_t at(const Value&) { return 0; }

    static JsonNode scalar(const Value& value) {
        JsonNode node;
        switch (value.type()) {
            case Value::value_t::boolean:
                node.kind = JsonNode::Kind::Boolean;
                node.boolean = value.get<bool>();
                break;
            // The library keeps signed and unsigned whole numbers apart: parsing gives -5 as
            // number_integer and 5 as number_unsigned, while a value built in code from a plain
            // int 5 is number_integer. A sink can therefore meet a positive number under either
            // kind.
            case Value::value_t::number_integer:
                node.kind = JsonNode::Kind::Integer;
                node.integer = value.get<std::int64_t>();
                break;
            case Value::value_t::number_unsigned:
                node.kind = JsonNode::Kind::Unsigned;
                node.unsigned_number = value.get<std::uint64_t>();
                break;
            case Value::value_t::number_float:
                node.kind = JsonNode::Kind::Float;
                node.floating = value.get<double>();
                break;
            case Value::value_t::string:
                node.kind = JsonNode::Kind::String;
                node.text = value.get<std::string>();
                break;
            // The node keeps its default kind, the same node SinkDriver::null delivers.
            default: break;  // null, and binary values, which JSON never holds
        }
        return node;
    }

    // ordered_json iterates in insertion order, so the sink meets the members in the order they
    // were stored. An empty object makes no visit and succeeds.
    template <class Visit>
    static JsonRead<void> each_member(const Value& value, Visit&& visit) {
        for (const auto& [key, item] : value.items()) {
            if (auto read = visit(JsonMember{key, 0}, item); !read) return read;
        }
        return {};
    }
    template <class Visit>
    static JsonRead<void> each_element(const Value& value, Visit&& visit) {
        for (const auto& item : value) {
            if (auto read = visit(item); !read) return read;
        }
        return {};
    }
};

// A located tree, replayed with its places.
struct NodeView {
    using Value = JsonNode;

    static bool is_object(const Value& node) { return node.kind == JsonNode::Kind::Object; }
    static bool is_array(const Value& node) { return node.kind == JsonNode::Kind::Array; }
    // The place is where the value begins, set as both at and end just as SinkDriver::open does;
    // the node's own end is kept back for end_object or end_array.
    static JsonNode opening(const Value& node) {
        JsonNode opening;
        opening.kind = node.kind;
        opening.at = opening.end = node.at;
        opening.parsed_size = node.parsed_size;
        return opening;
    }
    static std::size_t end(const Value& node) { return node.end; }
    static std::size_t at(const Value& node) { return node.at; }
    static JsonNode scalar(const Value& node) { return node; }

    template <class Visit>
    static JsonRead<void> each_member(const Value& node, Visit&& visit) {
        // members and items run in parallel: members[i] is the key of items[i]. The bound comes
        // from items, so members must be at least as long.
        for (std::size_t i = 0; i < node.items.size(); ++i) {
            if (auto read = visit(node.members[i], node.items[i]); !read) return read;
        }
        return {};
    }
    template <class Visit>
    static JsonRead<void> each_element(const Value& node, Visit&& visit) {
        for (const JsonNode& item : node.items) {
            if (auto read = visit(item); !read) return read;
        }
        return {};
    }
};

// Sends one value to its sink: a scalar in a single call, a container as an opening, its children
// in order, then its end. depth is the number of containers around this value.
template <class View>
JsonRead<void> replay(const typename View::Value& value, ValueSink& sink, std::size_t depth) {
    if (!View::is_object(value) && !View::is_array(value)) {
        JsonNode node = View::scalar(value);
        return sink.scalar(node);
    }
    // Counts as SinkDriver::enter_level does, before the sink hears of the container. With a limit
    // of 4, containers at depths 0, 1 and 2 pass, and one at depth 3 is refused because 3 + 1
    // reaches the limit.
    if (depth + 1 >= json_depth_limit) return std::unexpected(JsonReadError{"recursion limit exceeded", 0});
    const JsonNode opening = View::opening(value);
    if (View::is_object(value)) {
        auto members = sink.open_object(opening);
        if (!members) return std::unexpected(std::move(members.error()));
        auto read = View::each_member(value, [&](const JsonMember& key, const auto& item) -> JsonRead<void> {
            auto child = (*members)->member(key);
            if (!child) return std::unexpected(std::move(child.error()));
            // An empty pointer means the key is unwanted. Returning success moves on to the next
            // member, and the skipped value's nesting is never walked or counted.
            if (*child == nullptr) return {};
            return replay<View>(item, **child, depth + 1);
        });
        if (!read) return read;
        // Reached only when every member was taken, so a sink whose member was refused gets no
        // end_object call.
        return (*members)->end_object(View::end(value));
    }
    auto elements = sink.open_array(opening);
    if (!elements) return std::unexpected(std::move(elements.error()));
    auto read = View::each_element(value, [&](const auto& item) -> JsonRead<void> {
        auto child = (*elements)->element(View::at(item));
        if (!child) return std::unexpected(std::move(child.error()));
        return replay<View>(item, **child, depth + 1);
    });
    if (!read) return read;
    return (*elements)->end_array(View::end(value));
}

}  // namespace

JsonRead<void> read_value(const nlohmann::ordered_json& value, ValueSink& root) {
    return replay<ParsedView>(value, root, 0);
}

JsonRead<void> read_node(const JsonNode& node, ValueSink& root) { return replay<NodeView>(node, root, 0); }

// Builds the value bottom up, dropping all places. Whole numbers keep their signedness, so
// read_value on the result reports the same Integer or Unsigned kind as the node.
nlohmann::ordered_json parsed_value(const JsonNode& node) {
    using Kind = JsonNode::Kind;
    switch (node.kind) {
        case Kind::Null: return nullptr;
        case Kind::Boolean: return node.boolean;
        case Kind::Integer: return node.integer;
        case Kind::Unsigned: return node.unsigned_number;
        case Kind::Float: return node.floating;
        case Kind::String: return node.text;
        case Kind::Array: {
            auto array = nlohmann::ordered_json::array();
            for (const JsonNode& item : node.items) array.push_back(parsed_value(item));
            return array;
        }
        case Kind::Object: {
            auto object = nlohmann::ordered_json::object();
            // Indexing appends an absent key and otherwise yields its existing slot: members a=1,
            // b=2, a=3 become a=3, b=2.
            for (std::size_t i = 0; i < node.items.size(); ++i) object[node.members[i].key] = parsed_value(node.items[i]);
            return object;
        }
    }
    // Each case above returns, so only a kind outside them gets here, and it becomes null.
    return nullptr;
}

}  // namespace harvel::json
