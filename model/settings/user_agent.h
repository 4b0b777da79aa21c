#pragma once
// The user's own user agent as the settings keep it. Older builds stored a
// fixed browser text as the default; a stored copy of it, blanks around it
// or not, means that the user never chose one, and reads as no own user
// agent. The network choices treat the same text the same way.

#include <string>
#include <string_view>

#include "i18n/text_pieces.h"
#include "json/located_json.h"

namespace harvel::model {

// 61 characters, as older builds stored it.
inline constexpr std::string_view legacy_user_agent = "Mozilla/5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko";

using i18n::trim_unicode_space;

// True for the legacy text, with or without white space around it.
bool is_legacy_user_agent(std::string_view text);

// The reading hook of "user_agent": a text, the empty one when it is the
// legacy text; any other text exactly as stored, blanks included.
json::JsonRead<std::string> read_user_agent(const json::JsonNode& node);

}  // namespace harvel::model
