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

// A located tree as a parsed value, as if its text had been parsed: a
// repeated key's later value stands (where the key first stood).
nlohmann::ordered_json parsed_value(const JsonNode& node);

// Any readable type (a record, a list of records) from a parsed value.
template <class T>
JsonRead<T> read_parsed(const nlohmann::ordered_json& value) {
    T target{};
    auto sink = sink_for(target);
    if (auto read = read_value(value, *sink); !read) return std::unexpected(std::move(read.error()));
    return target;
}

template <class Record>
JsonRead<Record> read_record_value(const nlohmann::ordered_json& value) {
    Record record{};
    RecordSink<Record> sink(record);
    if (auto read = read_value(value, sink); !read) return std::unexpected(std::move(read.error()));
    return record;
}

}  // namespace harvel::json
