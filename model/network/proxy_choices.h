#pragma once
// The proxy the settings choose: for the program's own connections, and
// for one download, where the browser that sent it may name its own proxy
// or script. A proxy address is not checked here; the engine refuses one
// that doesn't parse when it connects.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/net/proxy_choice.h"

namespace harvel::ipc {
struct IpcRequest;
}

namespace harvel::model {

struct Settings;

// The stored "proxy_mode" values.
inline constexpr std::uint8_t proxy_mode_none = 0;
inline constexpr std::uint8_t proxy_mode_system = 1;
inline constexpr std::uint8_t proxy_mode_script = 2;
inline constexpr std::uint8_t proxy_mode_manual = 3;

engine::ProxyChoice proxy_choice(const Settings& settings);

engine::ProxyChoice proxy_for_request(const Settings& settings, const ipc::IpcRequest& request);

// The error a download shows when the browser's proxy wants a login that
// only the browser's extension holds.
std::optional<std::string> browser_proxy_login_notice(const Settings& settings, const ipc::IpcRequest& request);

}  // namespace harvel::model
