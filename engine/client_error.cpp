/*
 * Pairs a system error code with readable text.
 */
#include "engine/client_error.h"

#include <cstring>

namespace harvel::engine {

IoError IoError::from_errno(int value) {
    return from_code(std::error_code(value, std::system_category()));
}

IoError IoError::from_code(std::error_code code) {
    IoError error{code, code.message()};
    // Code 2 ends in "(os error 2)"; codes of other categories keep their bare message.
    if (code.category() == std::system_category() || code.category() == std::generic_category())
        error.message += " (os error " + std::to_string(code.value()) + ")";
    return error;
}

}  // namespace harvel::engine
