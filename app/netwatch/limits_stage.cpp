// The download limits' first pass in each frame: downloads stopped for a
// speed-limit change start again once they have stopped, and the
// premium-link clients are built again when anything they are made from
// changed.

#include "app/core/app.h"
#include "app/netwatch/network_fingerprint.h"
#include "model/network/shared_network.h"

namespace harvel::app {

void App::restart_and_rebuild() {
    if (!restart_list.empty()) start_stopped_of(restart_list);
    const engine::DownloadOptions snapshot = model::net_config_snapshot();
    const std::uint64_t fingerprint = network_fingerprint(settings.debrid_accounts, snapshot);
    if (fingerprint == net_fingerprint) return;
    net_fingerprint = fingerprint;
    rebuild_premium_links(snapshot);
}

void App::rebuild_premium_links(const engine::DownloadOptions& snapshot) {
    accounts::rebuild_premium_links(premium_links, runtime_, net_fingerprint, settings.debrid_accounts, snapshot);
}

accounts::PremiumLinkView App::premium_view() const {
    return accounts::premium_link_view(premium_links.registry, settings);
}

}  // namespace harvel::app
