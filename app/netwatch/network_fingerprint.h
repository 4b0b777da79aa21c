#pragma once
// One number for everything the premium-link clients are built from: the
// enabled accounts (id, service and secret: a new sign-in's credential
// must reach the clients, a new user or state text alone changes nothing)
// and the network choices of the program's own connections. The frame
// tick rebuilds the clients when it changes.

#include <cstdint>
#include <vector>

#include "engine/download.h"
#include "model/settings/debrid_account.h"

namespace harvel::app {

std::uint64_t network_fingerprint(const std::vector<model::DebridAccount>& accounts,
                                  const engine::DownloadOptions& snapshot);

}  // namespace harvel::app
