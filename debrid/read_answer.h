#pragma once
// Every service answer is read by one set of rules: json/'s record reader
// over the body, which must hold one JSON value and nothing but white space
// after it. Keys compare byte for byte, a key given twice or a required key
// missing refuses the answer, unknown keys are skipped with their values,
// a record may come as the array of its members, and nesting 128 deep is
// refused. Why it failed is of no use to a caller: the answer check turns
// any refusal into its one outcome.

#include <optional>
#include <string_view>
#include <utility>

#include "json/record_sink.h"

namespace harvel::debrid {

// A member or answer of any JSON value, not looked at or read later.
using JsonValue = json::JsonNode;

template <class T>
std::optional<T> read_answer(std::string_view body) {
    T value{};
    auto sink = json::sink_for(value);
    if (!json::read_json(body, *sink)) return std::nullopt;
    return std::optional<T>(std::move(value));
}

}  // namespace harvel::debrid
