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

// Made over the data folder's "remote" and started with the settings;
// none without a data folder. A start binds ports and may write a new
// certificate, so with `wait` false it runs on a thread of its own and the
// remote answers "off" until it has.
std::shared_ptr<remote::RemoteControl> start_remote_control(ipc::AppInbox inbox, const model::Settings& settings,
                                                            bool wait);

// The settings applied on a thread of their own, for the window thread.
void apply_remote_settings_later(const std::shared_ptr<remote::RemoteControl>& control,
                                 const model::Settings& settings);

// The page addresses, QRV_REMOTE_URL first when set; empty unless the
// remote listens.
std::vector<std::string> remote_page_addresses(const remote::RemoteControl* control);

}  // namespace harvel::app
