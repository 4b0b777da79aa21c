#pragma once
// The settings read from a text or from a parsed value and written into a
// record writer, all by the one key table. A key the stored object lacks
// takes its default; an unknown key is skipped with its value; the record
// may also stand as an array of its fields in declaration order. The first
// fault ends the read.

#include <string_view>

#include <nlohmann/json.hpp>

#include "json/located_json.h"
#include "json/record_writer.h"
#include "model/settings/settings.h"
#include "model/settings/settings_fields.h"

namespace harvel::model {

// One JSON value, an object or an array, with only white space around it;
// a fault carries its place (json::describe gives its line and column).
json::JsonRead<Settings> settings_from_text(std::string_view text);

// A fault carries no place.
json::JsonRead<Settings> settings_from_value(const nlohmann::ordered_json& value);

// The settings object at the writer's place, in its layout, the carried
// unknown members after the last field. Every value has
// a written form, so nothing here fails; a text that is not UTF-8 spoils
// the writer's output, as anywhere.
void write_settings(json::CompactWriter& writer, const Settings& settings);

}  // namespace harvel::model
