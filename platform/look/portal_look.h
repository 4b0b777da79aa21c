#pragma once
// The desktop portal's Settings on the session bus: the appearance
// namespace's "color-scheme" (1 asks for dark), "accent-color" (three
// parts 0 to 1; out of range means none) and "contrast" (1 asks for high
// contrast; without the key GNOME's own "high-contrast" flag counts), the
// interface font and text scaling factor of org.gnome.desktop.interface,
// and the SettingChanged signal of any of them, which ends a wait early. One
// reader per watching thread: it keeps its own connection. Without a
// portal the look is light, with no accent and no high contrast. Also the
// desktop's icon theme, the "icon-theme" of org.gnome.desktop.interface.

#include <chrono>
#include <optional>
#include <string>

#include "platform/dbus/bus.h"
#include "platform/look/system_look.h"

namespace harvel::platform {

class PortalLook {
public:
    PortalLook();
    PortalLook(const PortalLook&) = delete;
    PortalLook& operator=(const PortalLook&) = delete;

    SystemLook read();
    // The icon theme's name; none without a portal or the key.
    std::optional<std::string> icon_theme();
    // True when the portal said the look changed before `limit` passed. A
    // readable `nudge` descriptor (an eventfd the caller clears) ends the
    // wait early too, answering false.
    bool wait_for_change(std::chrono::milliseconds limit, int nudge = -1);

private:
    // The reply to Read, or none when the portal has no such key.
    dbus::Message read_setting(const char* name_space, const char* key);
    static int on_setting_changed(sd_bus_message* message, void* userdata, sd_bus_error*);

    dbus::Bus bus_;
    dbus::Slot match_;
    bool changed_ = false;
};

}  // namespace harvel::platform
