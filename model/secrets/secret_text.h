#pragma once
// The reading hook of a stored record's secret field: the value is read as
// text and resolved at once (a reference read from the keychain, a sealed
// form opened), and held as the plain secret; under the raw-secrets switch
// the stored text stands. Resolving never fails the read.

#include <string>

#include "json/located_json.h"

namespace harvel::model::secrets {

json::JsonRead<std::string> read_secret_text(const json::JsonNode& node);

}  // namespace harvel::model::secrets
