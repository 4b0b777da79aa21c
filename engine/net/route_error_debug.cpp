// One arm per reason: texts quoted, addresses written bare.

#include "engine/net/route_error_debug.h"

namespace harvel::engine {
namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

// Nothing here goes through tr, so the output stays the same whatever the interface language,
// unlike RouteError::text.
std::string debug_text(const RouteError& error) {
    struct Visitor {
        std::string operator()(const RouteError::Down& e) const {
            return "Down { label: " + quoted(e.label) + " }";
        }
        std::string operator()(const RouteError::Family& e) const {
            // The label is written first although the struct declares ip first; NotSupported does
            // the same with what.
            return "Family { label: " + quoted(e.label) + ", ip: " + e.ip + " }";
        }
        std::string operator()(const RouteError::Unbound& e) const {
            return "Unbound { label: " + quoted(e.label) + " }";
        }
        std::string operator()(const RouteError::NotSupported& e) const {
            return "NotSupported { label: " + quoted(e.label) + ", what: " + quoted(e.what) + " }";
        }
    };
    // The alternative held picks the overload, so the printed name always matches the stored
    // reason.
    return std::visit(Visitor{}, error.reason);
}

}  // namespace harvel::engine
