#pragma once
// The off-screen mode: the program's windows run without acting on the
// user's desktop (for tests and demonstrations on a shared screen). Text
// is not put on the clipboard and addresses are not opened in the browser;
// each is logged instead. The switch is QRV_OFFSCREEN, read once.

#include <functional>
#include <string_view>

namespace harvel::platform {

// Exactly "1" turns the mode on; anything else, or no value, leaves it off.
bool offscreen_value_on(const char* value);

// QRV_OFFSCREEN as it was at the first call; later changes do not count.
bool offscreen_mode();

// Where the windows of an off-screen run stand, in points: QRV_OFFSCREEN_AT
// as "x,y" (blanks around either number allowed), else (-20000, -20000).
struct OffscreenPosition {
    double x = -20000;
    double y = -20000;

    bool operator==(const OffscreenPosition&) const = default;
};
OffscreenPosition offscreen_position_from(const char* value);
// QRV_OFFSCREEN_AT as it was at the first call.
OffscreenPosition offscreen_position();

// `open` hands the address to the browser; with the mode on it is not
// called and the address is logged.
void open_in_browser(std::string_view address, const std::function<void(std::string_view)>& open);

}  // namespace harvel::platform
