// The algorithms' stored names, and reading a checksum back with the usual
// record errors: an unknown name lists the known ones, a digest is whole hex.

#include "engine/state/hash_json.h"

#include "engine/verify/hash_text.h"

#include <array>

using namespace harvel::json;  // the stored records' JSON reader

namespace harvel::engine {

namespace {

struct StoredAlgo {
    HashAlgo algo;
    std::string_view name;
};

constexpr std::array<StoredAlgo, 5> stored_algos = {{
    {HashAlgo::Crc32, "Crc32"},
    {HashAlgo::Md5, "Md5"},
    {HashAlgo::Sha1, "Sha1"},
    {HashAlgo::Sha256, "Sha256"},
    {HashAlgo::Sha512, "Sha512"},
}};

std::string unknown_variant_words(const std::string& name) {
    std::string words = "unknown variant `" + name + "`, expected one of ";
    for (std::size_t i = 0; i < stored_algos.size(); ++i) {
        if (i > 0) words += ", ";
        words += "`" + std::string(stored_algos[i].name) + "`";
    }
    return words;
}

JsonRead<HashAlgo> read_algo(const JsonNode& node) {
    auto name = read_string(node, "enum HashAlgo");
    if (!name) return std::unexpected(std::move(name.error()));
    if (auto algo = algo_from_stored_name(*name)) return *algo;
    return std::unexpected(JsonReadError{unknown_variant_words(*name), node.end});
}

JsonRead<std::vector<std::uint8_t>> read_digest(const JsonNode& node) {
    auto text = read_string(node);
    if (!text) return std::unexpected(std::move(text.error()));
    if (auto bytes = from_hex(*text)) return std::move(*bytes);
    return std::unexpected(invalid_value(node, "hexadecimal digits, two for each byte"));
}

constexpr std::array<FieldRule, 2> hash_fields = {{{"algo", true}, {"value", true}}};

}  // namespace

std::string_view stored_name(HashAlgo algo) {
    for (const StoredAlgo& stored : stored_algos) {
        if (stored.algo == algo) return stored.name;
    }
    return "Sha256";
}

std::optional<HashAlgo> algo_from_stored_name(std::string_view name) {
    for (const StoredAlgo& stored : stored_algos) {
        if (stored.name == name) return stored.algo;
    }
    return std::nullopt;
}


nlohmann::ordered_json hash_to_json(const Hash& hash) {
    return nlohmann::ordered_json{{hash_fields[0].key, stored_name(hash.algo)}, {hash_fields[1].key, to_hex(hash.value)}};
}

void write_hash(json::CompactWriter& writer, const Hash& hash) {
    writer.begin_object();
    writer.key(hash_fields[0].key);
    writer.string(stored_name(hash.algo));
    writer.key(hash_fields[1].key);
    writer.string(to_hex(hash.value));
    writer.end_object();
}

JsonRead<Hash> read_hash(const JsonNode& node) {
    Hash hash;
    auto read = read_struct(node, "Hash", hash_fields, [&](std::size_t field, const JsonNode& value) {
        return field == 0 ? store(hash.algo, read_algo(value)) : store(hash.value, read_digest(value));
    });
    if (!read) return std::unexpected(std::move(read.error()));
    return hash;
}

}  // namespace harvel::engine
