// Members matched by key or alias and checked for repeats and absence, the
// array form's count, and the optional scalars that take null.

#include "json/record_sink.h"

namespace harvel::json {

JsonRead<std::string> read_text(const JsonNode& node) { return read_string(node); }

JsonRead<JsonNode> read_any_value(const JsonNode& node) { return node; }

JsonRead<void> FlagListSink::scalar(JsonNode& value) {
    return std::unexpected(invalid_type(value, "a sequence"));
}

JsonRead<ElementSink*> FlagListSink::open_array(const JsonNode&) {
    target_.clear();
    return this;
}

JsonRead<ValueSink*> FlagListSink::element(std::size_t) { return &flag_; }

JsonRead<void> FlagListSink::Flag::scalar(JsonNode& value) {
    auto flag = read_bool(value);
    if (!flag) return std::unexpected(std::move(flag.error()));
    target_.push_back(*flag);
    return {};
}

JsonReadError surplus_element(std::size_t at, std::optional<std::size_t> parsed_size) {
    if (parsed_size) {
        return JsonReadError{"invalid length " + std::to_string(*parsed_size) + ", expected fewer elements in array",
                             0};
    }
    return JsonReadError{"trailing characters", at};
}

JsonRead<void> RecordSinkBase::scalar(JsonNode& value) {
    return std::unexpected(invalid_type(value, "struct " + std::string(name_)));
}

JsonRead<MemberSink*> RecordSinkBase::open_object(const JsonNode&) {
    seen_.assign(members_.size(), false);
    return this;
}

JsonRead<ElementSink*> RecordSinkBase::open_array(const JsonNode& opening) {
    given_ = 0;
    parsed_size_ = opening.parsed_size;
    return this;
}

JsonRead<ValueSink*> RecordSinkBase::member(const JsonMember& key) {
    std::size_t index = 0;
    while (index < members_.size() && members_[index].key != key.key &&
           (members_[index].alias.empty() || members_[index].alias != key.key)) {
        ++index;
    }
    if (index == members_.size()) return nullptr;  // not ours: skipped with its value
    if (seen_[index]) {
        return std::unexpected(JsonReadError{"duplicate field `" + key.key + "`", key.key_end});
    }
    seen_[index] = true;
    current_ = make_member(index);
    return current_.get();
}

JsonRead<void> RecordSinkBase::end_object(std::size_t end) {
    for (std::size_t index = 0; index < members_.size(); ++index) {
        if (members_[index].required && !seen_[index]) {
            return std::unexpected(
                JsonReadError{"missing field `" + std::string(members_[index].key) + "`", end});
        }
    }
    return {};
}

JsonRead<ValueSink*> RecordSinkBase::element(std::size_t at) {
    if (given_ == members_.size()) return std::unexpected(surplus_element(at, parsed_size_));
    current_ = make_member(given_++);
    return current_.get();
}

JsonRead<void> RecordSinkBase::end_array(std::size_t end) {
    for (std::size_t index = given_; index < members_.size(); ++index) {
        if (members_[index].required || members_[index].required_in_array) {
            return std::unexpected(JsonReadError{
                "invalid length " + std::to_string(given_) + ", expected struct " +
                    std::string(name_) + " with " + std::to_string(members_.size()) + " elements",
                end});
        }
    }
    return {};
}

}  // namespace harvel::json
