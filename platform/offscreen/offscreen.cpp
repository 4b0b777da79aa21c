#include "platform/offscreen/offscreen.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <string>

#include "i18n/text_pieces.h"
#include "platform/app_log.h"
#include "platform/offscreen/shown_address.h"

namespace harvel::platform {

OffscreenPosition offscreen_position_from(const char* value) {
    if (value == nullptr) return {};
    const std::string_view text(value);
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return {};
    const auto number = [](std::string_view part) -> std::optional<double> {
        part = i18n::trim_blanks(part);
        double parsed = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parsed);
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) return std::nullopt;
        return parsed;
    };
    const auto x = number(text.substr(0, comma));
    const auto y = number(text.substr(comma + 1));
    if (!x || !y) return {};
    return OffscreenPosition{.x = *x, .y = *y};
}

OffscreenPosition offscreen_position() {
    static const OffscreenPosition position = offscreen_position_from(std::getenv("QRV_OFFSCREEN_AT"));
    return position;
}

bool offscreen_value_on(const char* value) { return value != nullptr && std::strcmp(value, "1") == 0; }

bool offscreen_mode() {
    static const bool on = offscreen_value_on(std::getenv("QRV_OFFSCREEN"));
    return on;
}

void open_in_browser(std::string_view address, const std::function<void(std::string_view)>& open) {
    if (!offscreen_mode()) {
        open(address);
        return;
    }
    app_log_info("open in the browser (off-screen, not opened): " + without_password(address));
}

}  // namespace harvel::platform
