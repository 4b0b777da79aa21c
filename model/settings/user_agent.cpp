// White space by ICU's Unicode property, so a no-break space or an
// ideographic space around the legacy text counts as well as a blank.

#include "model/settings/user_agent.h"

#include <cstdint>

#include "json/record_reader.h"

namespace harvel::model {

bool is_legacy_user_agent(std::string_view text) { return trim_unicode_space(text) == legacy_user_agent; }

json::JsonRead<std::string> read_user_agent(const json::JsonNode& node) {
    auto text = json::read_string(node);
    if (!text) return text;
    if (is_legacy_user_agent(*text)) return std::string();
    return text;
}

}  // namespace harvel::model
