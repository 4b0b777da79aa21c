/*
 * Builds the remote's configuration from two sources: the listen address, port and on switch come
 * from the settings passed in, the extra host names from a process-wide value or the environment.
 * The process-wide value counts only for configurations built after it was set.
 */
#include "model/remote/remote_settings.h"

#include <cstdlib>
#include <mutex>

#include "engine/naming/unicode_text.h"
#include "model/remote/switch_text.h"

namespace harvel::model {

namespace {

// `hosts` is read and written only under `mutex`. None means nothing was set; an empty text counts
// as set.
struct FixedHosts {
    std::mutex mutex;
    std::optional<std::string> hosts;
};

FixedHosts& fixed_hosts() {
    static FixedHosts fixed;
    return fixed;
}

std::optional<std::string> fixed_hosts_text() {
    FixedHosts& fixed = fixed_hosts();
    const std::lock_guard lock(fixed.mutex);
    return fixed.hosts;
}

}  // namespace

void set_fixed_remote_hosts(std::string hosts) {
    FixedHosts& fixed = fixed_hosts();
    const std::lock_guard lock(fixed.mutex);
    if (!fixed.hosts) fixed.hosts = std::move(hosts);
}

// " a, ,b" gives "a" and "b"; an empty text gives no names.
std::vector<std::string> host_names_from(std::string_view text) {
    std::vector<std::string> names;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view name = engine::trim_white_space(text.substr(0, comma));
        if (!name.empty()) names.emplace_back(name);
        if (comma == std::string_view::npos) return names;
        text.remove_prefix(comma + 1);
    }
}

std::optional<std::string> remote_hosts_switch() {
    static const std::optional<std::string> value = utf8_switch_value(std::getenv("QRV_REMOTE_HOSTS"));
    return value;
}

RemoteSettings remote_config_from_settings(const Settings& settings) {
    // `or_else` asks only whether a value is present, so a fixed empty text still hides the
    // environment's hosts.
    const std::optional<std::string> source = fixed_hosts_text().or_else(remote_hosts_switch);
    return RemoteSettings{
        .extra_hosts = host_names_from(source.value_or("")),
        .listen = settings.remote_listen,
        .port = settings.remote_port,
        .on = settings.remote_on,
    };
}

}  // namespace harvel::model
