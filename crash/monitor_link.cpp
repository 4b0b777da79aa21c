#include "crash/monitor_link.h"

#include <atomic>

namespace harvel::crash {
namespace {

// Never destroyed: the freeze watchdog, a thread that runs until the
// process ends, may still ask for it then.
std::atomic<std::shared_ptr<MonitorClient>>& link() {
    static auto* const held = new std::atomic<std::shared_ptr<MonitorClient>>;
    return *held;
}

}  // namespace

void set_monitor_client(std::shared_ptr<MonitorClient> client) {
    std::shared_ptr<MonitorClient> none;
    link().compare_exchange_strong(none, std::move(client));
}

std::shared_ptr<MonitorClient> monitor_client() { return link().load(); }

}  // namespace harvel::crash
