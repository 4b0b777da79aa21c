#pragma once
// Watches the machine's network adapters: a netlink socket on the link and
// the IPv4 and IPv6 address and route groups, read on the thread "netwatch", counts
// every change and wakes the window. The frame tick compares the count and
// looks at the adapters again only when it moved.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/net/net_adapter.h"

namespace harvel::app {

class AdapterWatch {
public:
    // None when the netlink socket cannot be opened or the thread started.
    static std::unique_ptr<AdapterWatch> start(std::function<void()> wake);
    ~AdapterWatch();
    AdapterWatch(const AdapterWatch&) = delete;
    AdapterWatch& operator=(const AdapterWatch&) = delete;

    // Grows with every change the kernel told of.
    std::uint64_t changes() const { return changes_.load(); }

private:
    AdapterWatch(int socket, int stop, std::function<void()> wake);
    void run();

    const int socket_;
    const int stop_;
    const std::function<void()> wake_;
    std::atomic<std::uint64_t> changes_{0};
    std::thread thread_;
};

// The adapters that are up and have a carrier, with their addresses.
std::vector<engine::NetAdapter> adapters_up();

}  // namespace harvel::app
