#pragma once
// The reading and writing hooks of a stored record's secret field. Read:
// the value is read as text and resolved at once (a reference read from
// the keychain, a sealed form opened), and held as the plain secret; under
// the raw-secrets switch the stored text stands. Resolving never fails the
// read. Written: as `protect_secret` turns it, or as held under the switch,
// which the list file's save turns on once every secret is in its stored
// form.

#include <string>

#include "json/located_json.h"
#include "json/record_writer.h"

namespace harvel::model::secrets {

json::JsonRead<std::string> read_secret_text(const json::JsonNode& node);

void write_secret_text(json::CompactWriter& writer, const std::string& secret);

}  // namespace harvel::model::secrets
