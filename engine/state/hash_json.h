#pragma once
// The stored form of a checksum, shared by the resume sidecar and the list
// file: {"algo": "Sha256", "value": "<lower-case hex digest>"}.

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/hash.h"
#include "json/record_reader.h"
#include "json/record_writer.h"

namespace harvel::engine {

// The stored names: "Crc32", "Md5", "Sha1", "Sha256", "Sha512".
std::string_view stored_name(HashAlgo algo);
std::optional<HashAlgo> algo_from_stored_name(std::string_view name);

nlohmann::ordered_json hash_to_json(const Hash& hash);
// The same form written straight through a record writer, which a long
// list of rows does without building a value for each.
void write_hash(json::CompactWriter& writer, const Hash& hash);
json::JsonRead<Hash> read_hash(const json::JsonNode& node);

}  // namespace harvel::engine
