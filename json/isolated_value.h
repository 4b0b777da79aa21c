#pragma once
// One value inside a larger text, read by its own sink, whose refusal stays
// with it: the enclosing read goes on past the value, and what remains is
// the value's own text and the first fault its sink found. A list file keeps
// a row that this version cannot read as the text it was, instead of
// losing the whole list over it.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "json/value_sink.h"

namespace harvel::json {

class IsolatedValue final : public ValueSink {
public:
    // `text` is the whole text being read; it must outlive the read.
    explicit IsolatedValue(std::string_view text);
    ~IsolatedValue() override;
    IsolatedValue(const IsolatedValue&) = delete;
    IsolatedValue& operator=(const IsolatedValue&) = delete;

    // The next value goes to `inner`. It is the first thing after `from`
    // past blanks, a comma or a colon. `done` runs once its last event has
    // been taken, with this value's fault and text readable.
    void start(ValueSink& inner, std::size_t from, std::function<void(IsolatedValue&)> done);

    const std::optional<JsonReadError>& fault() const { return fault_; }
    // The value's whole text, as it stands in the read text.
    std::string_view text() const { return text_.substr(begin_, end_ - begin_); }
    std::size_t end() const { return end_; }

    JsonRead<void> scalar(JsonNode& value) override;
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override;
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override;

private:
    class Guard;
    class Frame;

    void take(const JsonReadError& error);
    Frame* push(MemberSink* members, ElementSink* elements);
    void pop(std::size_t end);
    void finish(std::size_t end);

    std::string_view text_;
    std::unique_ptr<Guard> top_;
    std::vector<std::unique_ptr<Frame>> frames_;  // by depth, kept for the next value
    std::size_t depth_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::optional<JsonReadError> fault_;
    std::function<void(IsolatedValue&)> done_;
};

}  // namespace harvel::json
