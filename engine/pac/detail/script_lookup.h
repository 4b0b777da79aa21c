#pragma once
// The name look-ups a proxy script makes (dnsResolve and what builds on
// it), through the download's DNS choice and adapter binding. They run on a
// thread of their own, so the waiting evaluation can give up at its cap
// even when a look-up (the system's getaddrinfo) cannot be stopped.

#include <chrono>
#include <functional>
#include <string>

#include "engine/pac/pac_environment.h"

namespace harvel::engine::detail {

// The first IPv4 address of `host` in the answer's order, as dotted
// decimal; an IPv4 literal as itself without a look-up. Empty when the
// answer holds no IPv4 address (an IPv6 literal included), the look-up
// fails, or no answer came before `until`.
// `given_up` is asked whenever the wait wakes: a cancelled evaluation
// stops waiting at once (after wake_lookups).
std::string first_ipv4(const std::string& host, const PacEnvironment& environment,
                       std::chrono::steady_clock::time_point until,
                       const std::function<bool()>& given_up);

// Wakes every waiting look-up to ask its `given_up` again.
void wake_lookups();
// Every wait ends now and every later one at once: for process exit.
void stop_lookups();

}  // namespace harvel::engine::detail
