/*
 * Turns a C string into an owned copy, testing for null before reading its bytes.
 */
#include "model/remote/switch_text.h"

#include "engine/naming/unicode_text.h"

namespace harvel::model {

std::optional<std::string> utf8_switch_value(const char* value) {
    if (value == nullptr || !engine::is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

}  // namespace harvel::model
