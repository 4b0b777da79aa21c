// A hooked member's value gathered into a located tree when it is a
// container, so the hook reads it with its places as if it had the text.

#include "json/detail/node_sink.h"
#include "json/record_sink.h"

namespace harvel::json {

HookSinkBase::HookSinkBase() = default;
HookSinkBase::~HookSinkBase() = default;

ValueSink& HookSinkBase::start_tree() {
    tree_ = JsonNode{};
    builder_ = std::make_unique<detail::NodeSink>(tree_);
    return *builder_;
}

// The tree's builder takes every container, so it never refuses one.
JsonRead<MemberSink*> HookSinkBase::open_object(const JsonNode& opening) {
    members_ = *start_tree().open_object(opening);
    return this;
}

JsonRead<ElementSink*> HookSinkBase::open_array(const JsonNode& opening) {
    elements_ = *start_tree().open_array(opening);
    return this;
}

JsonRead<ValueSink*> HookSinkBase::member(const JsonMember& key) { return members_->member(key); }

JsonRead<void> HookSinkBase::end_object(std::size_t end) {
    if (auto ended = members_->end_object(end); !ended) return ended;
    return finish(tree_);
}

JsonRead<ValueSink*> HookSinkBase::element(std::size_t at) { return elements_->element(at); }

JsonRead<void> HookSinkBase::end_array(std::size_t end) {
    if (auto ended = elements_->end_array(end); !ended) return ended;
    return finish(tree_);
}

}  // namespace harvel::json
