#pragma once
// The Proxy page's decisions without drawing: "Get System" (the proxy the
// environment gives downloads under "Use system settings", for a plain
// http address), the network adapter combo box's entries and its chosen
// one, the line telling what the chosen adapter does, and the listing of
// the adapters again every 2 s while a page shows them.

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/options/options_state.h"
#include "engine/net/net_adapter.h"

namespace harvel::app::options {

// A proxy with an explicit port: what "Get System" can fill in.
struct SystemProxy {
    std::string host;
    std::string port;
    bool operator==(const SystemProxy&) const = default;
};
// The environment's proxy for a fixed http address, when it names a host
// and a port; nothing for no proxy, no port or a text that does not parse.
std::optional<SystemProxy> read_system_proxy();
// A proxy text as written in the variables ("http://h:8080", "h:8080").
std::optional<SystemProxy> system_proxy_from_text(std::string_view text);
// The manual mode with that host and port for http and https; nothing
// changes without one.
void apply_system_proxy(model::Settings& working, const std::optional<SystemProxy>& proxy);

struct AdapterEntry {
    std::string label;
    std::string value;
    bool operator==(const AdapterEntry&) const = default;
};
struct AdapterEntries {
    std::vector<AdapterEntry> entries;
    std::size_t chosen = 0;
};
// "Any (the system chooses)", one entry per adapter, then the chosen name
// when no adapter has it (ASCII case ignored) as "{adapter} (not connected)".
AdapterEntries adapter_entries(std::span<const engine::NetAdapter> adapters, std::string_view net_adapter);

struct AdapterState {
    std::string text;
    bool error = false;
    bool operator==(const AdapterState&) const = default;
};
AdapterState adapter_state(std::string_view net_adapter, std::span<const engine::NetAdapter> adapters);

// Lists the adapters again when there is no list or it is 2 s old.
inline constexpr std::chrono::seconds adapter_listing_age{2};
using AdapterLister = std::function<std::vector<engine::NetAdapter>()>;
void refresh_adapters(OptionsState& state, std::chrono::steady_clock::time_point now,
                      const AdapterLister& list = engine::list_adapters);

}  // namespace harvel::app::options
