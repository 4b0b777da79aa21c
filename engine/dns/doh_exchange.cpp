// The one installed exchange behind a reader-writer lock: set at start-up,
// read by every resolver that is built.

#include "engine/dns/doh_exchange.h"

#include <mutex>
#include <shared_mutex>

namespace harvel::engine {
namespace {

struct Installed {
    std::shared_mutex mutex;
    DohExchange exchange;
};

Installed& installed() {
    static Installed value;
    return value;
}

}  // namespace

void set_doh_exchange(DohExchange exchange) {
    Installed& slot = installed();
    const std::unique_lock lock(slot.mutex);
    slot.exchange = std::move(exchange);
}

DohExchange installed_doh_exchange() {
    Installed& slot = installed();
    const std::shared_lock lock(slot.mutex);
    return slot.exchange;
}

}  // namespace harvel::engine
