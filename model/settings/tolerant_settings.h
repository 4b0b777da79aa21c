#pragma once
// The settings read from a list file that may have been damaged by hand,
// without losing the settings that still read: a field whose value its
// reader refuses takes the caller's fallback value (the newest backup's,
// else the default), a list keeps the elements that read, the first of a
// repeated key stands, and unknown members are carried for the next save.
// Only a value that is neither an object nor an array, or a text that is
// not JSON, is refused whole. The report names keys and places, never a
// value, since a value may be a password.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/located_json.h"
#include "model/settings/settings.h"

namespace harvel::model {

struct ReplacedSetting {
    std::string key;                     // empty for an element past the last field
    std::optional<std::size_t> element;  // from 1: a list's dropped element, or the array form's surplus one
    json::JsonErrorKind kind = json::JsonErrorKind::Syntax;
    json::TextPlace place;
    bool operator==(const ReplacedSetting&) const = default;
};

struct TolerantSettings {
    Settings settings;
    std::vector<ReplacedSetting> replaced;  // in text order
};

// `text` holds the settings value alone, or a whole file whose `value` was
// located by parse_located_json (the places are counted in `text`).
json::JsonRead<TolerantSettings> settings_from_text_tolerant(std::string_view text, const Settings& fallback);
json::JsonRead<TolerantSettings> settings_from_node_tolerant(const json::JsonNode& value, std::string_view text,
                                                             const Settings& fallback);

}  // namespace harvel::model
