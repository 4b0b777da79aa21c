#pragma once
// An environment switch's value as the remote reads it: a value that is
// not UTF-8 counts as unset, like one that is missing.

#include <optional>
#include <string>

namespace harvel::model {

std::optional<std::string> utf8_switch_value(const char* value);

}  // namespace harvel::model
