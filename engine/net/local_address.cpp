// The hook installed once and never freed, so reads need no lock; without
// it, the first adapter address of the destination's family answers.

#include "engine/net/local_address.h"

#include <atomic>

namespace harvel::engine {
namespace {

// Set once and kept for the life of the process, so readers need no lock.
std::atomic<const LocalAddressHook*> installed_hook{nullptr};

}  // namespace

void set_local_address_hook(LocalAddressHook hook) {
    auto* fresh = new LocalAddressHook(std::move(hook));
    const LocalAddressHook* expected = nullptr;
    if (!installed_hook.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
        delete fresh;
    }
}

std::optional<asio::ip::address> local_address_toward(const asio::ip::address& destination) {
    if (const LocalAddressHook* hook = installed_hook.load(std::memory_order_acquire)) {
        return (*hook)(destination);
    }
    return first_adapter_address(destination, list_adapters());
}

std::optional<asio::ip::address> first_adapter_address(const asio::ip::address& destination,
                                                       std::span<const NetAdapter> adapters) {
    for (const NetAdapter& adapter : adapters) {
        if (destination.is_v4() && !adapter.ipv4.empty()) return adapter.ipv4.front();
        if (destination.is_v6() && !adapter.ipv6.empty()) return adapter.ipv6.front();
    }
    return std::nullopt;
}

}  // namespace harvel::engine
