#include "model/secrets/secret_text.h"

#include "json/record_reader.h"
#include "model/secrets/raw_secrets.h"
#include "model/secrets/stored_secret.h"

namespace harvel::model::secrets {

json::JsonRead<std::string> read_secret_text(const json::JsonNode& node) {
    auto stored = json::read_string(node);
    if (!stored) return stored;
    return resolve_secret(*stored);
}

void write_secret_text(json::CompactWriter& writer, const std::string& secret) {
    if (raw_secrets()) {
        writer.string(secret);
    } else {
        writer.string(protect_secret(secret));
    }
}

}  // namespace harvel::model::secrets
