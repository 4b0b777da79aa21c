/*
 * Reads a value whose alternative is named by a tag, passing what it receives to the record sink
 * that the tag picks. In an object the tag may come late, so earlier members wait in held_ until
 * tag_value() creates the alternative and replays them; later members go straight to it. In an
 * array the first element is the tag, so nothing is held. The open calls reset this state, and the
 * end calls fail if no tag was read.
 */
#include "json/tagged_choice_sink.h"

#include "json/value_replay.h"

namespace harvel::json {

std::string TaggedChoiceSinkBase::expecting() const { return "internally tagged enum " + std::string(name_); }

JsonRead<void> TaggedChoiceSinkBase::scalar(JsonNode& value) {
    return std::unexpected(invalid_type(value, expecting()));
}

JsonRead<MemberSink*> TaggedChoiceSinkBase::open_object(const JsonNode& opening) {
    opening_ = opening;
    in_array_ = false;
    tag_seen_ = false;
    held_.clear();
    chosen_.reset();
    return this;
}

JsonRead<ElementSink*> TaggedChoiceSinkBase::open_array(const JsonNode& opening) {
    opening_ = opening;
    in_array_ = true;
    tag_seen_ = false;
    chosen_.reset();
    return this;
}

JsonRead<void> TaggedChoiceSinkBase::tag_value(const JsonNode& value) {
    if (value.kind != JsonNode::Kind::String) return std::unexpected(invalid_type(value, "variant identifier"));
    std::size_t index = 0;
    while (index < names_.size() && names_[index] != value.text) ++index;
    // An index equal to the count means no name matched: with names token and login, "login" stops
    // at 1, while "password" runs to 2 and is refused.
    if (index == names_.size()) return std::unexpected(unknown_variant(value.text, names_, value.at));
    chosen_ = alternative(index);
    if (in_array_) {
        // The alternative's values follow the tag.
        auto elements = chosen_->open_array(opening_);
        if (!elements) return std::unexpected(std::move(elements.error()));
        chosen_elements_ = *elements;
        return {};
    }
    auto members = chosen_->open_object(opening_);
    if (!members) return std::unexpected(std::move(members.error()));
    chosen_members_ = *members;
    for (auto& [key, held] : held_) {
        auto sink = chosen_members_->member(key);
        if (!sink) return std::unexpected(std::move(sink.error()));
        // A null sink means the alternative does not want this key, so its held value is dropped.
        if (*sink == nullptr) continue;
        if (auto read = read_node(held, **sink); !read) return read;
    }
    held_.clear();
    return {};
}

JsonRead<ValueSink*> TaggedChoiceSinkBase::member(const JsonMember& key) {
    if (key.key == tag_) {
        if (tag_seen_) return std::unexpected(JsonReadError{"duplicate field `" + key.key + "`", key.key_end});
        tag_seen_ = true;
        return &tag_sink_;
    }
    if (chosen_) return chosen_members_->member(key);
    // Growing held_ may move its nodes, so the one NodeSink is bound afresh to the new node for
    // each held key. Repeated keys are both kept, leaving the alternative to judge them.
    JsonNode& held = held_.emplace_back(key, JsonNode{}).second;
    if (holder_) {
        holder_->rebind(held);
    } else {
        holder_ = std::make_unique<detail::NodeSink>(held);
    }
    return holder_.get();
}

JsonRead<void> TaggedChoiceSinkBase::end_object(std::size_t end) {
    if (!chosen_) return std::unexpected(JsonReadError{"missing field `" + std::string(tag_) + "`", end});
    return chosen_members_->end_object(end);
}

JsonRead<ValueSink*> TaggedChoiceSinkBase::element(std::size_t at) {
    if (!tag_seen_) {
        tag_seen_ = true;
        return &tag_sink_;
    }
    return chosen_elements_->element(at);
}

JsonRead<void> TaggedChoiceSinkBase::end_array(std::size_t end) {
    if (!chosen_) return std::unexpected(JsonReadError{"invalid length 0, expected " + expecting(), end});
    return chosen_elements_->end_array(end);
}

}  // namespace harvel::json
