#pragma once
// A tagged choice: an object that names its alternative under a tag key
// standing anywhere among the alternative's own keys, or an array whose
// first element is the tag's value and whose others are the alternative's
// values in order. Keys that come before the tag are held as located trees
// and handed to the alternative's record once the tag has named it.
//
// Declared by a specialisation
//   template <> struct TaggedChoice<Credential> {
//       static constexpr std::string_view name = "Credential";
//       static constexpr std::string_view tag = "kind";
//       static constexpr std::array<std::string_view, N> names{...};
//       static std::unique_ptr<RecordSinkBase> alternative(Credential&, std::size_t index);
//   };

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/choice_sink.h"
#include "json/detail/node_sink.h"
#include "json/record_sink.h"

namespace harvel::json {

template <class Choice>
struct TaggedChoice;

class TaggedChoiceSinkBase : public ValueSink, public MemberSink, public ElementSink {
public:
    JsonRead<void> scalar(JsonNode& value) override;
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override;
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override;
    JsonRead<ValueSink*> member(const JsonMember& key) override;
    JsonRead<void> end_object(std::size_t end) override;
    JsonRead<ValueSink*> element(std::size_t at) override;
    JsonRead<void> end_array(std::size_t end) override;

protected:
    TaggedChoiceSinkBase(std::string_view name, std::string_view tag, std::span<const std::string_view> names)
        : name_(name), tag_(tag), names_(names) {}
    virtual std::unique_ptr<RecordSinkBase> alternative(std::size_t index) = 0;

private:
    // Takes the tag's value and hands it to its owner.
    class TagSink final : public ValueSink {
    public:
        explicit TagSink(TaggedChoiceSinkBase& owner) : owner_(owner) {}
        JsonRead<void> scalar(JsonNode& value) override { return owner_.tag_value(value); }

    private:
        TaggedChoiceSinkBase& owner_;
    };

    JsonRead<void> tag_value(const JsonNode& value);
    std::string expecting() const;

    std::string_view name_;
    std::string_view tag_;
    std::span<const std::string_view> names_;
    JsonNode opening_;
    bool in_array_ = false;
    bool tag_seen_ = false;
    std::vector<std::pair<JsonMember, JsonNode>> held_;  // keys before the tag
    std::unique_ptr<detail::NodeSink> holder_;
    std::unique_ptr<RecordSinkBase> chosen_;
    MemberSink* chosen_members_ = nullptr;
    ElementSink* chosen_elements_ = nullptr;
    TagSink tag_sink_{*this};
};

template <class Choice>
class TaggedChoiceSink final : public TaggedChoiceSinkBase {
public:
    explicit TaggedChoiceSink(Choice& target)
        : TaggedChoiceSinkBase(TaggedChoice<Choice>::name, TaggedChoice<Choice>::tag, TaggedChoice<Choice>::names),
          target_(target) {}

protected:
    std::unique_ptr<RecordSinkBase> alternative(std::size_t index) override {
        return TaggedChoice<Choice>::alternative(target_, index);
    }

private:
    Choice& target_;
};

template <class Choice>
    requires requires { TaggedChoice<Choice>::tag; }
struct SinkOf<Choice> {
    using type = TaggedChoiceSink<Choice>;
};

}  // namespace harvel::json
