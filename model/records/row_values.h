#pragma once
// The row's values that have a form of their own: web addresses (read only
// when they parse as absolute, written without a userinfo password so the
// list file never holds one), the engine's checksum in the engine's own
// JSON form, and a server's IP address.

#include <optional>
#include <string>

#include "engine/hash.h"
#include "engine/url.h"
#include "json/record_reader.h"
#include "json/record_writer.h"
#include "model/records/apart.h"

namespace harvel::model {

json::JsonRead<engine::Url> read_url(const json::JsonNode& node);
json::JsonRead<std::optional<engine::Url>> read_optional_url(const json::JsonNode& node);
// The same, for an address a row keeps apart.
json::JsonRead<Apart<engine::Url>> read_apart_url(const json::JsonNode& node);
json::JsonRead<std::optional<engine::Hash>> read_optional_hash(const json::JsonNode& node);
// An IPv4 or IPv6 address as text, or null.
json::JsonRead<std::optional<std::string>> read_optional_ip(const json::JsonNode& node);

}  // namespace harvel::model

namespace harvel::json {

void write_value(CompactWriter& writer, const engine::Url& url);
void write_value(CompactWriter& writer, const engine::Hash& hash);

}  // namespace harvel::json
