#pragma once
// Why a host name gave no addresses, or why a DNS choice could not be set
// up. Its text is what the user reads, on its own after a DNS test or as the
// cause of a failed connection. The texts are not translated.

#include <string>
#include <string_view>
#include <variant>

#include "engine/http/name_resolver.h"
#include "engine/net/route_error.h"

namespace harvel::engine {

// How messages name the operating system's resolver.
inline constexpr std::string_view system_dns_label = "the system's DNS";

struct LookupError {
    // `dns` names the DNS that was asked: the choice's label, or
    // system_dns_label.
    struct NoSuchName {  // "{dns} says {host} doesn't exist"
        std::string dns;
        std::string host;
        bool operator==(const NoSuchName&) const = default;
    };
    struct Unreachable {  // "couldn't look up {host} with {dns}: {why}"
        std::string dns;
        std::string host;
        std::string why;
        bool operator==(const Unreachable&) const = default;
    };
    struct Setup {  // "{dns}: {why}"
        std::string dns;
        std::string why;
        bool operator==(const Setup&) const = default;
    };
    // The adapter error's own text, nothing added. Counted apart from the
    // failures of the DNS itself.
    struct Adapter {
        AdapterError error;
        bool operator==(const Adapter&) const = default;
    };

    std::variant<NoSuchName, Unreachable, Setup, Adapter> reason;

    bool operator==(const LookupError&) const = default;
};

std::string lookup_error_text(const LookupError& error);

// The form the HTTP transport carries: the text, whether the look-up ran out
// of time, and the adapter error of an Adapter failure.
ResolveError to_resolve_error(const LookupError& error, bool timed_out = false);

}  // namespace harvel::engine
