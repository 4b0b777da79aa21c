// The failure found by its known text anywhere in a chain of causes.

#include "engine/tls/missing_roots.h"

namespace harvel::engine {

bool is_missing_roots_error(std::span<const std::string> chain) {
    for (const std::string& text : chain) {
        if (text.find(missing_roots_text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace harvel::engine
