#pragma once
// Choices read by the names of their alternatives. A plain choice (an enum)
// is a string naming one, or an object whose single key names one over
// null. A choice with data is an object whose single key names the
// alternative and whose value is that alternative's data; an alternative
// without data may still stand as a plain string. Names match exactly.
//
// A choice is declared by a specialisation
//   template <> struct ChoiceNames<Kind> {
//       static constexpr std::array<std::string_view, N> names{...};
//   };
// in the enum's order; a choice with data adds
//   static void choose(Choice&, std::size_t index);
//   static std::unique_ptr<ValueSink> data_sink(Choice&, std::size_t index);
// where data_sink gives nullptr for an alternative without data. A choice
// whose stored form is only ever its name may say what a value of another
// type fails as ("string or map" otherwise):
//   static constexpr std::string_view expected = "variant identifier";

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::json {

template <class Choice>
struct ChoiceNames;

// "unknown variant `x`, expected `A`", "… `A` or `B`", "… one of `A`, `B`, `C`".
JsonReadError unknown_variant(std::string_view name, std::span<const std::string_view> names, std::size_t at);

// The names, the alternative chosen, and its data's sink; the reading of
// both forms is shared by every choice.
class ChoiceSinkBase : public ValueSink, public MemberSink {
public:
    JsonRead<void> scalar(JsonNode& value) override;
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override;
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override;
    JsonRead<ValueSink*> member(const JsonMember& key) override;
    JsonRead<void> end_object(std::size_t end) override;

protected:
    explicit ChoiceSinkBase(std::span<const std::string_view> names, std::string_view expected = "string or map")
        : names_(names), expected_(expected) {}
    virtual void choose(std::size_t index) = 0;
    virtual std::unique_ptr<ValueSink> data_sink(std::size_t index) = 0;

private:
    std::span<const std::string_view> names_;
    std::string_view expected_;
    std::size_t keys_ = 0;
    std::size_t opened_at_ = 0;
    std::unique_ptr<ValueSink> data_;
};

template <class Choice>
concept PlainChoice = std::is_enum_v<Choice> && requires { ChoiceNames<Choice>::names; };

template <class Choice>
concept DataChoice = requires(Choice& choice) {
    ChoiceNames<Choice>::names;
    ChoiceNames<Choice>::choose(choice, std::size_t{});
    ChoiceNames<Choice>::data_sink(choice, std::size_t{});
};

template <class Choice>
constexpr std::string_view choice_expected() {
    if constexpr (requires { ChoiceNames<Choice>::expected; }) {
        return ChoiceNames<Choice>::expected;
    } else {
        return "string or map";
    }
}

template <class Choice>
class ChoiceSink final : public ChoiceSinkBase {
public:
    explicit ChoiceSink(Choice& target)
        : ChoiceSinkBase(ChoiceNames<Choice>::names, choice_expected<Choice>()), target_(target) {}

protected:
    void choose(std::size_t index) override {
        if constexpr (DataChoice<Choice>) {
            ChoiceNames<Choice>::choose(target_, index);
        } else {
            target_ = static_cast<Choice>(index);
        }
    }
    std::unique_ptr<ValueSink> data_sink(std::size_t index) override {
        if constexpr (DataChoice<Choice>) {
            return ChoiceNames<Choice>::data_sink(target_, index);
        } else {
            return nullptr;
        }
    }

private:
    Choice& target_;
};

template <class Choice>
    requires PlainChoice<Choice> || DataChoice<Choice>
struct SinkOf<Choice> {
    using type = ChoiceSink<Choice>;
};

// A plain choice is written as its name.
template <PlainChoice Choice>
void write_value(CompactWriter& writer, Choice choice) {
    writer.string(ChoiceNames<Choice>::names[static_cast<std::size_t>(choice)]);
}

}  // namespace harvel::json
