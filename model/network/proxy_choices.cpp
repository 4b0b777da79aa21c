/*
 * Turns the proxy settings, and for a download the browser's request, into one engine proxy
 * choice. proxy_for_request tries the browser's proxy, then its script, and leaves the rest to
 * proxy_choice, which goes by the stored mode. Script mode depends on keep_pac_script having run
 * for the address; nothing is fetched here. The functions keep no state of their own.
 */
#include "model/network/proxy_choices.h"

#include <memory>
#include <string_view>

#include "i18n/tr.h"
#include "ipc/request.h"
#include "model/network/pac_scripts.h"
#include "model/settings/settings.h"
#include "model/settings/user_agent.h"

namespace harvel::model {

namespace {

using engine::ProxyChoice;

constexpr std::string_view default_proxy_scheme = "http://";

ProxyChoice manual_proxy(const Settings& settings, std::string_view host) {
    std::string address = host.find("://") != std::string_view::npos
                              ? std::string(host)
                              : std::string(default_proxy_scheme) + std::string(host);
    const std::string_view port = trim_unicode_space(settings.proxy_port);
    if (!port.empty()) address += ":" + std::string(port);
    ProxyChoice choice{
        .mode = ProxyChoice::Manual{
            .address = std::move(address), .http = settings.proxy_http, .https = settings.proxy_https},
        .login = std::nullopt};
    if (!settings.proxy_user.empty()) choice.login = engine::ProxyLogin{settings.proxy_user, settings.proxy_pass};
    return choice;
}

}  // namespace

ProxyChoice proxy_choice(const Settings& settings) {
    switch (settings.proxy_mode) {
        case proxy_mode_system:
            return {.mode = ProxyChoice::System{}, .login = std::nullopt};
        case proxy_mode_script: {
            if (auto script = pac_script_for(settings.proxy_script)) {
                return {.mode = ProxyChoice::Script{std::move(script)}, .login = std::nullopt};
            }
            // Until a script has been kept for the address, the system's proxy stands in.
            return {.mode = ProxyChoice::System{}, .login = std::nullopt};
        }
        case proxy_mode_manual: {
            const std::string_view host = trim_unicode_space(settings.proxy_host);
            if (!host.empty()) return manual_proxy(settings, host);
            // A blank host makes manual mode act like no proxy mode: the browser setting below
            // decides between system and none.
            break;
        }
        default:
            break;
    }
    if (settings.proxy_from_browser) return {.mode = ProxyChoice::System{}, .login = std::nullopt};
    return {.mode = ProxyChoice::None{}, .login = std::nullopt};
}

ProxyChoice proxy_for_request(const Settings& settings, const ipc::IpcRequest& request) {
    if (settings.proxy_from_browser && request.proxy) {
        return {.mode = ProxyChoice::Manual{.address = *request.proxy, .http = true, .https = true},
                .login = std::nullopt};
    }
    if (settings.proxy_from_browser && request.proxy_pac) {
        // This script came with the request, so it is wrapped directly and never enters the table
        // that pac_script_for reads.
        return {.mode = ProxyChoice::Script{std::make_shared<const std::string>(*request.proxy_pac)},
                .login = std::nullopt};
    }
    return proxy_choice(settings);
}

std::optional<std::string> browser_proxy_login_notice(const Settings& settings, const ipc::IpcRequest& request) {
    if (!settings.proxy_from_browser || !request.proxy_login) return std::nullopt;
    return i18n::tr(
        "the browser's proxy (a VPN or proxy extension) asks for a login only that extension has: use the "
        "VPN's own app, or choose its network adapter in Options → Proxy / Socks");
}

}  // namespace harvel::model
