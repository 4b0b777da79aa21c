/*
 * Reads a choice from a bare string or a one-key object by looking the name up and passing its
 * index to the derived class. Both forms call choose before data_sink, so the data's sink can bind
 * to the alternative just selected. In the object form, the key count kept from open_object to
 * end_object enforces the single key.
 */
#include "json/choice_sink.h"

namespace harvel::json {

namespace {

constexpr std::string_view single_key = "map with a single key";

// Gives names.size() when nothing matches; both callers test for that before using the index.
std::size_t index_of(std::string_view name, std::span<const std::string_view> names) {
    std::size_t index = 0;
    while (index < names.size() && names[index] != name) ++index;
    return index;
}

// Stands for the data of an alternative that has none: only null.
class UnitSink final : public ValueSink {
public:
    JsonRead<void> scalar(JsonNode& value) override {
        if (value.kind == JsonNode::Kind::Null) return {};
        return std::unexpected(invalid_type(value, "unit variant"));
    }
};

}  // namespace

JsonReadError unknown_variant(std::string_view name, std::span<const std::string_view> names, std::size_t at) {
    std::string expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) expected += names.size() == 2 ? " or " : ", ";
        expected += "`" + std::string(names[i]) + "`";
    }
    if (names.size() > 2) expected = "one of " + expected;
    return JsonReadError{"unknown variant `" + std::string(name) + "`, expected " + expected, at};
}

JsonRead<void> ChoiceSinkBase::scalar(JsonNode& value) {
    if (value.kind != JsonNode::Kind::String) return std::unexpected(invalid_type(value, expected_));
    const std::size_t index = index_of(value.text, names_);
    if (index == names_.size()) return std::unexpected(unknown_variant(value.text, names_, value.at));
    choose(index);
    // A bare name is enough only for an alternative without data. By the time this error is
    // returned, choose has already changed the target.
    if (data_sink(index) != nullptr) {
        return std::unexpected(JsonReadError{"invalid type: unit variant, expected newtype variant", value.at});
    }
    return {};
}

JsonRead<MemberSink*> ChoiceSinkBase::open_object(const JsonNode& opening) {
    keys_ = 0;
    opened_at_ = opening.at;
    return this;
}

JsonRead<ElementSink*> ChoiceSinkBase::open_array(const JsonNode& opening) {
    return std::unexpected(invalid_type(opening, expected_));
}

JsonRead<ValueSink*> ChoiceSinkBase::member(const JsonMember& key) {
    // A second key fails before its name is looked up, so the first alternative stays chosen.
    if (++keys_ > 1) {
        JsonNode map;
        map.kind = JsonNode::Kind::Object;
        map.at = key.key_end;
        return std::unexpected(invalid_value(map, single_key));
    }
    const std::size_t index = index_of(key.key, names_);
    if (index == names_.size()) return std::unexpected(unknown_variant(key.key, names_, key.key_end));
    choose(index);
    data_ = data_sink(index);
    // With no data sink, {"A":null} reads as A while {"A":1} is refused by UnitSink. The member
    // data_ keeps the sink alive after the raw pointer is returned.
    if (!data_) data_ = std::make_unique<UnitSink>();
    return data_.get();
}

JsonRead<void> ChoiceSinkBase::end_object(std::size_t end) {
    if (keys_ == 1) return {};
    JsonNode map;
    map.kind = JsonNode::Kind::Object;
    map.at = keys_ == 0 ? end : opened_at_;
    return std::unexpected(invalid_value(map, single_key));
}

}  // namespace harvel::json
