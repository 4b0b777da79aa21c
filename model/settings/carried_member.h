#pragma once
// A member of the stored settings object that this build does not know (a
// newer build's setting, or a key misspelt by hand). It is not used, but
// kept as it was read and written back after the known fields, in the order
// read, so that running an older build never deletes a newer one's settings.

#include <string>

#include <nlohmann/json.hpp>

namespace harvel::model {

struct CarriedMember {
    std::string key;
    nlohmann::ordered_json value;

    bool operator==(const CarriedMember&) const = default;
};

}  // namespace harvel::model
