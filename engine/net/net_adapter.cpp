// The getifaddrs listing grouped by interface, loopback left out, and
// link-local addresses kept apart from the ones a user would pick.

#include "engine/net/net_adapter.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/net/detail/sockaddr.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine {
namespace {

NetAdapter& entry_for(std::vector<NetAdapter>& adapters, const InterfaceAddress& item) {
    for (NetAdapter& adapter : adapters) {
        if (adapter.name == item.name) return adapter;
    }
    adapters.push_back(NetAdapter{.name = item.name, .index = item.index});
    return adapters.back();
}

void add_address(NetAdapter& adapter, const asio::ip::address& address) {
    if (address.is_v4()) {
        const asio::ip::address_v4 v4 = address.to_v4();
        if (v4.to_bytes()[0] == 127 || v4.is_unspecified()) return;
        if (is_link_local(address)) {
            adapter.link_local.push_back(address);
        } else {
            adapter.ipv4.push_back(v4);
        }
        return;
    }
    const asio::ip::address_v6 v6 = without_scope(address.to_v6());
    if (v6.is_unspecified() || v6.is_loopback()) return;
    if (is_link_local(v6)) {
        adapter.link_local.push_back(v6);
    } else {
        adapter.ipv6.push_back(v6);
    }
}

// Every interface appears at least once (its link-layer entry, which has no
// IP address), so adapters without addresses stay in the list.
std::optional<std::vector<InterfaceAddress>> system_listing() {
    ifaddrs* head = nullptr;
    if (getifaddrs(&head) != 0) return std::nullopt;
    std::vector<InterfaceAddress> listing;
    bool failed = false;
    for (const ifaddrs* it = head; it != nullptr; it = it->ifa_next) {
        if (it->ifa_name == nullptr) {
            failed = true;
            break;
        }
        const unsigned index = if_nametoindex(it->ifa_name);
        if (index == 0) {
            failed = true;
            break;
        }
        listing.push_back(InterfaceAddress{
            .name = it->ifa_name,
            .index = index,
            .loopback = (it->ifa_flags & IFF_LOOPBACK) != 0,
            .address = detail::address_of(it->ifa_addr),
        });
    }
    freeifaddrs(head);
    if (failed) return std::nullopt;
    return listing;
}

}  // namespace

std::vector<NetAdapter> adapters_from_listing(std::span<const InterfaceAddress> listing) {
    std::vector<NetAdapter> adapters;
    for (const InterfaceAddress& item : listing) {
        if (item.loopback) continue;
        NetAdapter& adapter = entry_for(adapters, item);
        if (item.address) add_address(adapter, *item.address);
    }
    return adapters;
}

std::vector<NetAdapter> list_adapters() {
    // Whether an adapter is up is deliberately not asked: an adapter is
    // usable exactly when it has addresses.
    const auto listing = system_listing();
    if (!listing) return {};
    return adapters_from_listing(*listing);
}

}  // namespace harvel::engine
