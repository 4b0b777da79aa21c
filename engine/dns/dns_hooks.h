#pragma once
// What the resolvers take from the rest of the program. The defaults serve
// the engine; tests and the start-up code put in their own.

#include <string>

#include "engine/dns/doh_exchange.h"
#include "engine/dns/reachability.h"

namespace harvel::engine {

struct DnsHooks {
    // Carries DNS-over-HTTPS questions; empty: the installed one.
    DohExchange doh_exchange{};
    // Probes an address in the reachability race; empty: tcp_connect_attempt.
    ConnectAttempt connect_attempt{};
    // Answers names before any server is asked.
    std::string hosts_file = "/etc/hosts";
};

}  // namespace harvel::engine
