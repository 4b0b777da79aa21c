// A look-up failure's text, the one the user reads, and how it becomes the
// HTTP client's resolve error.

#include "engine/dns/lookup_error.h"

namespace harvel::engine {

std::string lookup_error_text(const LookupError& error) {
    // One overload for each alternative of `reason`: std::visit doesn't compile if a new
    // alternative has none, so a failure can't end up without a text.
    struct Visitor {
        std::string operator()(const LookupError::NoSuchName& e) const {
            return e.dns + " says " + e.host + " doesn't exist";
        }
        std::string operator()(const LookupError::Unreachable& e) const {
            return "couldn't look up " + e.host + " with " + e.dns + ": " + e.why;
        }
        std::string operator()(const LookupError::Setup& e) const { return e.dns + ": " + e.why; }
        std::string operator()(const LookupError::Adapter& e) const { return e.error.text(); }
    };
    return std::visit(Visitor{}, error.reason);
}

ResolveError to_resolve_error(const LookupError& error, bool timed_out) {
    // `system_fault` is set for Unreachable alone; NoSuchName, Setup and Adapter leave it false.
    ResolveError resolve{.text = lookup_error_text(error),
                         .timed_out = timed_out,
                         .route = {},
                         .system_fault = std::holds_alternative<LookupError::Unreachable>(error.reason)};
    // Only an Adapter failure fills `route`, so a filled route tells the receiver that the
    // adapter, not the DNS, stood in the way.
    if (const auto* adapter = std::get_if<LookupError::Adapter>(&error.reason)) {
        resolve.route = adapter->error;
    }
    return resolve;
}

}  // namespace harvel::engine
