// The frame tick's watch of the bound network adapter: new connections get
// the binding as it is now; when it goes, comes back or changes, the
// running downloads stop with the reason in their log and start again
// once downloads can run.

#include <algorithm>

#include "app/core/app.h"
#include "app/netwatch/default_routes.h"
#include "app/torrents/torrent_control.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/network/shared_network.h"

namespace harvel::app {
namespace {

AdapterSeen look_up(const std::string& choice) {
    const auto adapters = adapters_up();
    AdapterSeen seen{engine::find_adapter(choice, adapters), std::nullopt, {}};
    if (const engine::BoundAdapter* bound = seen.binding.bound_adapter()) {
        auto found = std::find_if(adapters.begin(), adapters.end(),
                                  [bound](const engine::NetAdapter& adapter) { return adapter.name == bound->name; });
        if (found != adapters.end()) seen.adapter = *found;
        seen.gateways = default_gateways(bound->name);
    }
    return seen;
}

std::string address_text(const auto& address) {
    return address ? "some(" + address->to_string() + ")" : std::string("none");
}

// The binding as the log names it: the adapter's name, never its label.
std::string binding_description(const engine::AdapterBinding& binding) {
    if (const auto* missing = std::get_if<engine::AdapterBinding::Missing>(&binding.state))
        return missing->name + " down";
    if (const engine::BoundAdapter* bound = binding.bound_adapter())
        return bound->name + " " + address_text(bound->ipv4) + " " + address_text(bound->ipv6);
    return "any";
}

}  // namespace

void App::watch_adapter() {
    AdapterSeen now;
    const std::string& choice = settings.net_adapter;
    if (!choice.empty()) {
        if (!net.watch_tried) {
            net.watch_tried = true;
            net.watch = AdapterWatch::start(wake_);
        }
        // Without a watch the adapters are listed every frame.
        const std::uint64_t changes = net.watch ? net.watch->changes() : net.looked_at + 1;
        if (net.looked_for != choice || net.looked_at != changes) {
            // Only the adapters' own changes are logged: the first look and
            // a new setting are the user's doing.
            const bool adapters_moved = net.looked_for == choice;
            const AdapterSeen before = net.current;
            net.current = look_up(choice);
            if (adapters_moved && !(net.current == before)) {
                logging::logger("harvel::app")
                    ->info("network adapter: {}", binding_description(net.current.binding));
            }
            net.looked_for = choice;
            net.looked_at = changes;
        }
        now = net.current;
    }
    model::set_adapter_binding(now.binding);

    if (!(now == net.last)) {
        const auto* missing = std::get_if<engine::AdapterBinding::Missing>(&now.binding.state);
        const std::string message =
            missing ? i18n::format_named(i18n::tr("Stopped: {adapter} is not connected; it goes on when it is back"),
                                         {{"adapter", missing->name}})
                    : i18n::tr("Stopped: the network adapter changed; starting again");
        for (auto& item : items) {
            if (!item.job) continue;
            stop_download(item.id);
            item.log_line(message);
            auto& waiting = net.waiting_for_network;
            if (std::find(waiting.begin(), waiting.end(), item.id) == waiting.end()) waiting.push_back(item.id);
        }
        net.last = std::move(now);
        list_changed = true;
        // The next torrent start builds its session on the binding as it is now.
        if (TorrentControl* control = torrent_control()) control->drop_session();
    }

    if (std::holds_alternative<engine::AdapterBinding::Missing>(net.last.binding.state) ||
        net.waiting_for_network.empty()) {
        return;
    }
    start_stopped_of(net.waiting_for_network);
}

}  // namespace harvel::app
