/*
 * Makes the Proxy page's decisions on plain values, so they need no drawing. The system's proxy
 * goes from text to host and port and then into the working settings. The adapter functions work
 * from the list that `refresh_adapters` keeps in the window's state: one builds the combo box, the
 * other words what the choice means for downloads.
 */
#include "app/options/proxy_page_choices.h"

#include "engine/naming/unicode_text.h"
#include "engine/net/adapter_binding.h"
#include "engine/net/system_proxy.h"
#include "engine/url.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "model/network/proxy_choices.h"

namespace harvel::app::options {
namespace {

// What "Use system settings" would ask the environment about.
constexpr std::string_view probe_address = "http://example.com/";

std::string not_connected(std::string_view name) {
    return i18n::format_named(i18n::tr("{adapter} (not connected)"), {{"adapter", std::string(name)}});
}

std::string adapter_label(const engine::NetAdapter& adapter) {
    // IPv4 is preferred and only the first address is shown. An adapter without any address is
    // labelled as not connected, although the system lists it.
    if (!adapter.ipv4.empty()) return adapter.name + " \u2014 " + adapter.ipv4.front().to_string();
    if (!adapter.ipv6.empty()) return adapter.name + " \u2014 " + adapter.ipv6.front().to_string();
    return not_connected(adapter.name);
}

}  // namespace

std::optional<SystemProxy> system_proxy_from_text(std::string_view text) {
    const std::string_view trimmed = engine::trim_white_space(text);
    if (trimmed.empty()) return std::nullopt;
    std::string address(trimmed);
    if (address.find("://") == std::string::npos) address = "http://" + address;
    const auto url = engine::Url::parse(address);
    // The port has to be there: the manual fields need both parts, so half an answer counts as
    // none.
    if (!url || url->host().empty() || !url->port()) return std::nullopt;
    return SystemProxy{url->host(), std::to_string(*url->port())};
}

std::optional<SystemProxy> read_system_proxy() {
    const auto probe = engine::Url::parse(probe_address);
    if (!probe) return std::nullopt;
    const std::optional<std::string> text = engine::system_proxy_for_url(*probe);
    if (!text) return std::nullopt;
    return system_proxy_from_text(*text);
}

void apply_system_proxy(model::Settings& working, const std::optional<SystemProxy>& proxy) {
    // Without a proxy the user's own manual entries stay untouched.
    if (!proxy) return;
    working.proxy_mode = model::proxy_mode_manual;
    working.proxy_host = proxy->host;
    working.proxy_port = proxy->port;
    working.proxy_http = true;
    working.proxy_https = true;
}

// With eth0 and wlan0 listed, "WLAN0" chooses entry 2, while "tun0" is added as entry 3 and
// chosen. The added entry keeps a stored name selectable while its adapter is away.
AdapterEntries adapter_entries(std::span<const engine::NetAdapter> adapters, std::string_view net_adapter) {
    AdapterEntries out;
    out.entries.push_back({i18n::tr("Any (the system chooses)"), {}});
    bool listed = false;
    const std::string_view wanted = engine::trim_white_space(net_adapter);
    for (const engine::NetAdapter& adapter : adapters) {
        out.entries.push_back({adapter_label(adapter), adapter.name});
        listed = listed || i18n::equals_ignoring_ascii_case(adapter.name, wanted);
    }
    if (!wanted.empty() && !listed) out.entries.push_back({not_connected(wanted), std::string(wanted)});
    // A blank name matches the empty value of the first entry, so "Any" is chosen without a case
    // of its own.
    for (std::size_t i = 0; i < out.entries.size(); ++i) {
        if (i18n::equals_ignoring_ascii_case(out.entries[i].value, wanted)) {
            out.chosen = i;
            break;
        }
    }
    return out;
}

AdapterState adapter_state(std::string_view net_adapter, std::span<const engine::NetAdapter> adapters) {
    const engine::AdapterBinding binding = engine::find_adapter(net_adapter, adapters);
    // The order matters: a binding that found its adapter is answered first, then one that has
    // only a name, and what remains is no choice at all.
    if (const engine::BoundAdapter* bound = binding.bound_adapter()) {
        // IPv4 again comes first; without it the binding must hold an IPv6 address, which is read
        // unchecked.
        const std::string ip = bound->ipv4 ? bound->ipv4->to_string() : bound->ipv6->to_string();
        return {i18n::format_named(i18n::tr("Every connection goes through it, from {ip}."),
                                   {{"ip", i18n::isolate_ltr(ip)}}),
                false};
    }
    if (const auto name = binding.name()) {
        return {i18n::format_named(i18n::tr("{adapter} is not connected: nothing is downloaded until it is back."),
                                   {{"adapter", *name}}),
                true};
    }
    return {i18n::tr("Each connection takes the system's route."), false};
}

void refresh_adapters(OptionsState& state, std::chrono::steady_clock::time_point now, const AdapterLister& list) {
    // An empty list is still a list and is not asked for again early. Listed at 10.0 s, it is kept
    // at 11.9 s and replaced at 12.0 s.
    if (state.adapters && now - state.adapters_time < adapter_listing_age) return;
    state.adapters = list();
    state.adapters_time = now;
}

}  // namespace harvel::app::options
