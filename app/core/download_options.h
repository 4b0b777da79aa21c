#pragma once
// The pieces of a download's options that come from the request and the
// login rather than from the network settings: which login signs in, the
// Referer a browser would send, the fallback agent and the final address.
// App::download_options puts them together with the settings' choices.

#include <optional>
#include <string>
#include <string_view>

#include "engine/url.h"

namespace harvel::model {
struct Settings;
}

namespace harvel::app {

// The row's login, else the settings' site login, else for FTP the login
// written in the address itself (percent-decoded; no password, no login).
std::optional<engine::Login> login_for(const model::Settings& settings, const engine::Url& address,
                                       const std::optional<engine::Login>& own);

// The login written in the address (percent-decoded); none without a
// password.
std::optional<engine::Login> address_login(const engine::Url& address);

std::string basic_authorization(const engine::Login& login);

// What a browser sends as Referer for `address` coming from `referer`
// (strict-origin-when-cross-origin); none when it sends nothing.
std::optional<std::string> referer_header(std::string_view referer, const engine::Url& address);

// The agent tried after a refusal: the setting's agent, or the legacy
// agent when the request's agent or the engine's would otherwise be alone.
std::optional<std::string> fallback_agent(bool request_gave_agent, const std::optional<std::string>& setting_agent);

// The browser's final address when it is usable and not the address itself.
std::optional<engine::Url> final_address(const std::optional<std::string>& final_url, const engine::Url& address);

}  // namespace harvel::app
