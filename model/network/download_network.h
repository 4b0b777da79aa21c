#pragma once
// The network part of one download's options, as the settings and the
// request that brought the address choose it: DNS, proxy, user agent,
// connections and the adapter binding of the moment. The site login is
// the caller's to add, after the row's own.

#include <string_view>

#include "engine/download.h"

namespace harvel::ipc {
struct IpcRequest;
}

namespace harvel::model {

struct Settings;

void apply_network_choices(engine::DownloadOptions& options, const Settings& settings,
                           const ipc::IpcRequest& request, std::string_view address);

}  // namespace harvel::model
