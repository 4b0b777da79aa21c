#pragma once
// A parsed JSON value written through a record writer, so a member kept in
// another component's own JSON form (the engine's checksum) takes the
// surrounding text's layout.

#include <nlohmann/json.hpp>

#include "json/record_writer.h"

namespace harvel::json {

void write_value(CompactWriter& writer, const nlohmann::ordered_json& value);

}  // namespace harvel::json
