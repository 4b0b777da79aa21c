#pragma once
// The phone remote's configuration, made fresh from the settings whenever
// the remote is started or its settings change, with the extra host names
// under which it answers besides the computer's own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings/settings.h"

namespace harvel::model {

struct RemoteSettings {
    std::vector<std::string> extra_hosts;
    std::string listen;
    std::uint16_t port = default_remote_port;
    bool on = false;

    bool operator==(const RemoteSettings&) const = default;
};

// The window-less mode's host names (its --hosts option, else the
// environment), fixed by start-up once; the first value set is kept.
void set_fixed_remote_hosts(std::string hosts);

// The pieces between commas, trimmed, empty ones dropped.
std::vector<std::string> host_names_from(std::string_view text);

// QRV_REMOTE_HOSTS as it was at the first call; none when unset or not UTF-8.
std::optional<std::string> remote_hosts_switch();

// The fixed host names when start-up set them, else QRV_REMOTE_HOSTS.
RemoteSettings remote_config_from_settings(const Settings& settings);

}  // namespace harvel::model
