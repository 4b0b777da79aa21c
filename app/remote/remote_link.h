#pragma once
// The application's side of the phone remote: the remote made when there
// is a data folder, its settings from the user's, the page's texts in a
// visitor's language and the addresses people are shown.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ipc/inbox.h"
#include "model/settings/settings.h"
#include "remote/lib/remote_control.h"

namespace harvel::app {

remote::RemoteSettings remote_settings_of(const model::Settings& settings);

// Made over the data folder's "remote" and started once with the
// settings; none without a data folder.
std::shared_ptr<remote::RemoteControl> start_remote_control(ipc::AppInbox inbox, const model::Settings& settings);

// The page addresses, QRV_REMOTE_URL first when set; empty unless the
// remote listens.
std::vector<std::string> remote_page_addresses(const remote::RemoteControl* control);

}  // namespace harvel::app
