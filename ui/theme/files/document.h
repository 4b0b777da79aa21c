#pragma once
// The theme document: a theme file's parsed form whatever its syntax. A
// JSON value (nlohmann's, whose objects keep their keys in ascending byte
// order, the order every table is read in), which TOML files, pywal's
// colours and Base16 schemes are all turned into.

#include <string>

#include <nlohmann/json.hpp>

namespace harvel::ui::theme {

using Document = nlohmann::json;

// A value as messages show it: in JSON notation, a string in quotes.
inline std::string json_text(const Document& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace harvel::ui::theme
