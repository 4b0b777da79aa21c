#pragma once
// Records read from a JSON value that is already parsed (the settings
// merge's objects, a service's answer) by the same sinks that read them
// from text, so that both roads accept and refuse the same values. The
// parse has already let a repeated key's later value stand; a failure here
// carries no place in a text.

#include <nlohmann/json.hpp>

#include "json/record_sink.h"

namespace harvel::json {

// The value's events, handed to `root` as read_json hands a text's.
JsonRead<void> read_value(const nlohmann::ordered_json& value, ValueSink& root);

// A located tree's events again, with its places, for a value that had to
// be held before its reader was known.
JsonRead<void> read_node(const JsonNode& node, ValueSink& root);

template <class Record>
JsonRead<Record> read_record_value(const nlohmann::ordered_json& value) {
    Record record{};
    RecordSink<Record> sink(record);
    if (auto read = read_value(value, sink); !read) return std::unexpected(std::move(read.error()));
    return record;
}

}  // namespace harvel::json
