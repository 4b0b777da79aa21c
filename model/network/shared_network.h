#pragma once
// The proxy, DNS choice and adapter binding that the program's own
// connections use (tool installs, updates, premium-link requests, symbol
// downloads): refreshed by the window thread every frame, copied by any
// thread. Each value has its own lock and no two are ever held together,
// so a snapshot may join one frame's proxy with the next frame's DNS.

#include "engine/download.h"

namespace harvel::model {

// Each stores the value when it differs (true then) and passes it on to
// the tools.
bool set_shared_proxy(const engine::ProxyChoice& proxy);
bool set_shared_dns(const engine::DnsConfig& dns);
bool set_adapter_binding(const engine::AdapterBinding& binding);

// Not bound until a binding is stored.
engine::AdapterBinding current_adapter_binding();

// Complete options for one of the program's own connections; before the
// first frame, the system's proxy and resolver and no binding.
engine::DownloadOptions net_config_snapshot();

}  // namespace harvel::model
