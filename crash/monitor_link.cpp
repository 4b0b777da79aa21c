#include "crash/monitor_link.h"

#include <atomic>

namespace harvel::crash {
namespace {

std::atomic<std::shared_ptr<MonitorClient>> link;

}  // namespace

void set_monitor_client(std::shared_ptr<MonitorClient> client) {
    std::shared_ptr<MonitorClient> none;
    link.compare_exchange_strong(none, std::move(client));
}

std::shared_ptr<MonitorClient> monitor_client() { return link.load(); }

}  // namespace harvel::crash
