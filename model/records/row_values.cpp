// Each reader refuses the value as a whole, with the words of the stored
// records, so a bad address or checksum refuses its row.

#include "model/records/row_values.h"

#include <arpa/inet.h>

#include "engine/state/hash_json.h"

namespace harvel::model {

namespace {
// Big enough for either family's binary form.
constexpr std::size_t address_bytes = sizeof(in6_addr);
}  // namespace

json::JsonRead<engine::Url> read_url(const json::JsonNode& node) {
    auto text = json::read_string(node, "a URL string");
    if (!text) return std::unexpected(std::move(text.error()));
    auto url = engine::Url::parse(*text);
    if (!url) return std::unexpected(json::invalid_value(node, "an absolute URL (" + url.error() + ")"));
    return std::move(*url);
}

json::JsonRead<std::optional<engine::Url>> read_optional_url(const json::JsonNode& node) {
    if (node.kind == json::JsonNode::Kind::Null) return std::optional<engine::Url>();
    auto url = read_url(node);
    if (!url) return std::unexpected(std::move(url.error()));
    return std::optional<engine::Url>(std::move(*url));
}

json::JsonRead<Apart<engine::Url>> read_apart_url(const json::JsonNode& node) {
    auto url = read_optional_url(node);
    if (!url) return std::unexpected(std::move(url.error()));
    return Apart<engine::Url>(std::move(*url));
}

json::JsonRead<std::optional<engine::Hash>> read_optional_hash(const json::JsonNode& node) {
    if (node.kind == json::JsonNode::Kind::Null) return std::optional<engine::Hash>();
    auto hash = engine::read_hash(node);
    if (!hash) return std::unexpected(std::move(hash.error()));
    return std::optional<engine::Hash>(std::move(*hash));
}

json::JsonRead<std::optional<std::string>> read_optional_ip(const json::JsonNode& node) {
    auto text = json::read_optional_string(node);
    if (!text || !*text) return text;
    unsigned char binary[address_bytes];
    if (inet_pton(AF_INET, (*text)->c_str(), binary) != 1 && inet_pton(AF_INET6, (*text)->c_str(), binary) != 1) {
        return std::unexpected(json::invalid_value(node, "an IP address"));
    }
    return text;
}

}  // namespace harvel::model

namespace harvel::json {

// Most addresses have no password, and need no copy without it.
void write_value(CompactWriter& writer, const engine::Url& url) {
    if (!url.password()) {
        writer.string(url.text());
        return;
    }
    writer.string(url.without_password().text());
}

void write_value(CompactWriter& writer, const engine::Hash& hash) { engine::write_hash(writer, hash); }

}  // namespace harvel::json
