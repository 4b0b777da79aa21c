#include "platform/offscreen/offscreen.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/app_log.h"

namespace harvel::platform {

namespace {

// No log line shows a password: "user:password@" keeps only the user.
std::string without_password(std::string_view address) {
    const auto scheme_end = address.find("://");
    if (scheme_end == std::string_view::npos) return std::string(address);
    const auto host_start = scheme_end + 3;
    const auto authority_end = address.find_first_of("/?#", host_start);
    const std::string_view authority = address.substr(host_start, authority_end - host_start);
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(address);
    const auto colon = authority.substr(0, at).find(':');
    if (colon == std::string_view::npos) return std::string(address);
    std::string shown(address.substr(0, host_start + colon));
    shown += address.substr(host_start + at);
    return shown;
}

}  // namespace

bool offscreen_value_on(const char* value) { return value != nullptr && std::strcmp(value, "1") == 0; }

bool offscreen_mode() {
    static const bool on = offscreen_value_on(std::getenv("QRV_OFFSCREEN"));
    return on;
}

WindowFocusHints apply_offscreen_viewport(WindowFocusHints hints) {
    if (!offscreen_mode()) return hints;
    hints.focused = false;
    hints.focus_on_show = false;
    return hints;
}

void copy_to_clipboard(std::string_view text, const std::function<void(std::string_view)>& place) {
    if (!offscreen_mode()) {
        place(text);
        return;
    }
    app_log_info("clipboard (off-screen, not copied): " + std::string(text));
}

void open_in_browser(std::string_view address, const std::function<void(std::string_view)>& open) {
    if (!offscreen_mode()) {
        open(address);
        return;
    }
    app_log_info("open in the browser (off-screen, not opened): " + without_password(address));
}

}  // namespace harvel::platform
