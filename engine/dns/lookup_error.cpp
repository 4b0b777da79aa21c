// A look-up failure's two texts, the one the user reads and the debug form,
// and how it becomes the HTTP client's resolve error.

#include "engine/dns/lookup_error.h"

#include "engine/net/route_error_debug.h"

namespace harvel::engine {
namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

std::string lookup_error_text(const LookupError& error) {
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

std::string debug_text(const LookupError& error) {
    struct Visitor {
        std::string operator()(const LookupError::NoSuchName& e) const {
            return "NoSuchName { dns: " + quoted(e.dns) + ", host: " + quoted(e.host) + " }";
        }
        std::string operator()(const LookupError::Unreachable& e) const {
            return "Unreachable { dns: " + quoted(e.dns) + ", host: " + quoted(e.host) +
                   ", why: " + quoted(e.why) + " }";
        }
        std::string operator()(const LookupError::Setup& e) const {
            return "Setup { dns: " + quoted(e.dns) + ", why: " + quoted(e.why) + " }";
        }
        std::string operator()(const LookupError::Adapter& e) const {
            return "Adapter(" + debug_text(e.error) + ")";
        }
    };
    return std::visit(Visitor{}, error.reason);
}

ResolveError to_resolve_error(const LookupError& error, bool timed_out) {
    ResolveError resolve{.text = lookup_error_text(error),
                         .timed_out = timed_out,
                         .route = {},
                         .system_fault = std::holds_alternative<LookupError::Unreachable>(error.reason)};
    if (const auto* adapter = std::get_if<LookupError::Adapter>(&error.reason)) {
        resolve.route = adapter->error;
    }
    return resolve;
}

}  // namespace harvel::engine
