#pragma once
// What the release tests share: fetch options that go straight to the
// loopback server over one connection without retries, so that a cut ends
// a download instead of being retried around.

#include "engine/download.h"
#include "model/network/tool_network.h"

namespace harvel::tools::test {

inline engine::DownloadOptions one_connection_options() {
    engine::ProxyChoice direct;
    direct.mode = engine::ProxyChoice::None{};
    auto made = model::tool_fetch_options(direct);
    made.connections = 1;
    made.retries = 0;
    made.retry_delay = std::chrono::milliseconds(10);
    return made;
}

}  // namespace harvel::tools::test
