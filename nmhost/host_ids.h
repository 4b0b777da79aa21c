#pragma once
// Which extensions may start the host: the project's own Chromium id (the
// id of the key pair whose public half the extension's manifest carries),
// the store ids once there are any, and the Firefox extension's id. The
// manifests allow only these, and the caller check refuses anyone else.

#include <string>
#include <string_view>
#include <vector>

namespace harvel::nmhost {

inline constexpr std::string_view host_name = "com.harvel.host";

inline constexpr std::string_view EXTENSION_ID = "mmbfekheofkoajkfelfhkfiakijcpjlo";
inline constexpr std::string_view STORE_ID = "HARVEL_STORE_ID_PENDING";
inline constexpr std::string_view EDGE_ADDONS_ID = "EDGE_ADDONS_ID_PENDING";
inline constexpr std::string_view OPERA_ADDONS_ID = "OPERA_ADDONS_ID_PENDING";
inline constexpr std::string_view FIREFOX_EXTENSION_ID = "browser-extension@harvel.org";

// 32 letters from "a" to "p".
bool is_extension_id(std::string_view id);

// EXTENSION_ID, then each store id that is a real id.
std::vector<std::string> chromium_extension_ids();

// "chrome-extension://{id}/", as Chromium browsers name their caller.
std::string extension_origin(std::string_view id);

}  // namespace harvel::nmhost
