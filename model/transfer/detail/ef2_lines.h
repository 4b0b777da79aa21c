#pragma once
// An EF2 export read line by line: "<", the address, "key: value" lines,
// ">". Each line comes without its line break; a closed record whose
// address a browser reads and the engine downloads is handed back.

#include <optional>
#include <string_view>

#include "model/transfer/found_link.h"

namespace harvel::model::transfer::detail {

class Ef2Lines {
public:
    std::optional<FoundLink> line(std::string_view text);

private:
    std::optional<FoundLink> open_;
    bool has_address_ = false;
};

}  // namespace harvel::model::transfer::detail
