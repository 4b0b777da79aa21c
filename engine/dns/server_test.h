#pragma once
// Trying a DNS choice before it is saved: one look-up of one name through
// exactly the chosen servers, timed from the start of the set-up. Unlike
// the look-ups of downloads it never falls back to the system's resolver,
// has no deadline of its own and shares no resolver or cache with anyone.

#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <chrono>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dns/dns_config.h"
#include "engine/dns/dns_hooks.h"
#include "engine/dns/lookup_error.h"
#include "engine/net/adapter_binding.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

// The name the options dialog tries: a public site every DNS service knows.
inline constexpr std::string_view dns_test_host = "example.com";

struct DnsTestAnswer {
    // From the start of the test to its answer: resolver set-up, the look-up
    // of a DNS-over-HTTPS host, connections and handshakes included.
    std::chrono::nanoseconds elapsed{0};
    // As the servers gave them: neither filtered by the binding nor reordered.
    std::vector<asio::ip::address> addresses;
};

using DnsTestResult = std::expected<DnsTestAnswer, LookupError>;

// `host` is asked exactly as written, also a name that downloads would
// leave to the system. System asks the operating system, whatever the
// binding; every other choice builds a resolver of its own for this run
// and asks its servers (4 s each, one attempt) until one answers or all
// have failed.
asio::awaitable<DnsTestResult> dns_test_job(DnsConfig choice, std::string host,
                                            std::vector<DerCertificate> extra_roots,
                                            AdapterBinding binding, DnsHooks hooks = {});

// What the dialog shows: "Answered in {ms} ms: {ip}" in the interface
// language, with the whole milliseconds and the first address (empty when
// the answer has none), or the failure's own text.
std::string dns_test_text(const DnsTestResult& result);

}  // namespace harvel::engine
