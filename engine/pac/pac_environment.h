#pragma once
// What an evaluation of a proxy script uses besides the script: the
// download's DNS choice and adapter binding for the script's look-ups, the
// limits, the clock of the time functions and the answer cache.

#include <memory>
#include <vector>

#include "engine/dns/dns_config.h"
#include "engine/dns/dns_hooks.h"
#include "engine/net/adapter_binding.h"
#include "engine/pac/pac_cache.h"
#include "engine/pac/pac_clock.h"
#include "engine/pac/pac_limits.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

struct PacEnvironment {
    DnsConfig dns{};
    AdapterBinding adapter{};
    // Roots that DNS over TLS or HTTPS servers may chain to.
    std::vector<DerCertificate> extra_roots{};
    DnsHooks dns_hooks{};
    PacLimits limits{};
    PacClock clock{};                   // empty: the system's
    std::shared_ptr<PacCache> cache{};  // empty: the process's
};

}  // namespace harvel::engine
