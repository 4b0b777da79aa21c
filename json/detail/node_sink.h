#pragma once
// The sink that builds a located tree from the parser's events, for the
// whole text (`parse_located_json`) and for the members a tagged choice
// must hold until its tag comes.

#include <memory>

#include "json/value_sink.h"

namespace harvel::json::detail {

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
    // A parsed value's container keeps its size, so a reader of the tree
    // counts a too-long array as that value's reader does.
    void begin(const JsonNode& opening) {
        node_->kind = opening.kind;
        node_->at = opening.at;
        node_->parsed_size = opening.parsed_size;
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

}  // namespace harvel::json::detail
