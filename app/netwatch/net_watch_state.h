#pragma once
// What the frame tick keeps of the bound network adapter: the watch, the
// binding and adapter seen last (compared field by field, addresses and
// default routes' gateways included), and the downloads stopped because it went or changed, which
// start again once it is back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/netwatch/adapter_watch.h"
#include "engine/net/adapter_binding.h"

namespace harvel::app {

struct AdapterSeen {
    engine::AdapterBinding binding;
    std::optional<engine::NetAdapter> adapter;  // the bound one with all its addresses
    std::vector<asio::ip::address> gateways;    // of its default routes

    bool operator==(const AdapterSeen&) const = default;
};

struct NetWatchState {
    std::unique_ptr<AdapterWatch> watch;
    bool watch_tried = false;
    AdapterSeen last;     // none bound before the first frame
    AdapterSeen current;  // as looked up for `looked_for` at change count `looked_at`
    std::optional<std::string> looked_for;
    std::uint64_t looked_at = 0;
    std::vector<std::uint64_t> waiting_for_network;  // in order, no repeats
};

}  // namespace harvel::app
