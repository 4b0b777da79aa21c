// The tree built from the parser's events through an iterator that counts
// what was read, and an offset turned into the line and column a person sees.

#include "json/located_json.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "json/value_sink.h"

namespace harvel::json {

namespace {

// Builds the tree of one value: a container's sink adds one child per member
// or element and reads it through one child sink, rebound for each.
class NodeSink final : public ValueSink, public MemberSink, public ElementSink {
public:
    explicit NodeSink(JsonNode& node) : node_(&node) {}

    void rebind(JsonNode& node) { node_ = &node; }

    JsonRead<void> scalar(JsonNode& value) override {
        *node_ = std::move(value);
        return {};
    }
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override {
        begin(opening);
        return this;
    }
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override {
        begin(opening);
        return this;
    }
    JsonRead<ValueSink*> member(const JsonMember& key) override {
        node_->members.push_back(key);
        return child();
    }
    JsonRead<void> end_object(std::size_t end) override {
        node_->end = end;
        return {};
    }
    JsonRead<ValueSink*> element(std::size_t) override { return child(); }
    JsonRead<void> end_array(std::size_t end) override {
        node_->end = end;
        return {};
    }

private:
    void begin(const JsonNode& opening) {
        node_->kind = opening.kind;
        node_->at = opening.at;
    }

    ValueSink* child() {
        JsonNode& item = node_->items.emplace_back();
        if (child_) {
            child_->rebind(item);
        } else {
            child_ = std::make_unique<NodeSink>(item);
        }
        return child_.get();
    }

    JsonNode* node_;
    std::unique_ptr<NodeSink> child_;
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
    JsonNode root;
    NodeSink sink(root);
    if (auto read = read_json(text, sink); !read) return std::unexpected(std::move(read.error()));
    return root;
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
