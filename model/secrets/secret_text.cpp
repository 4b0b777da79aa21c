#include "model/secrets/secret_text.h"

#include "json/record_reader.h"
#include "model/secrets/stored_secret.h"

namespace harvel::model::secrets {

json::JsonRead<std::string> read_secret_text(const json::JsonNode& node) {
    auto stored = json::read_string(node);
    if (!stored) return stored;
    return resolve_secret(*stored);
}

}  // namespace harvel::model::secrets
