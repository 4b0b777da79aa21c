#pragma once
// The services of the user's display that the platform layer reaches over
// the X server (the clipboard, the show/hide key grab, how long the user
// has not touched the keyboard, the desktop's text settings). Only a
// program that opens windows installs the X server's own
// (x11/x11_display_services.h); the window-less programs link none of
// the X libraries, and there every service answers as without a display.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/x11/xsettings.h"

namespace harvel::platform {

struct GrabbedKey {
    std::uint32_t keysym = 0;  // X keysym, e.g. 0x68 for "h"
    bool ctrl = false;
    bool alt = false;    // Mod1
    bool shift = false;
    bool super = false;  // Mod4
};

// An X display is named (DISPLAY is set and not empty).
bool x_display_named();

// A key grab while it lives; stop() ends it sooner.
class HotkeyGrab {
public:
    virtual ~HotkeyGrab() = default;
    virtual void stop() = 0;
};

struct HotkeyCalls {
    std::function<void()> pressed;
    std::function<void()> refused;
};

class DisplayServices {
public:
    virtual ~DisplayServices() = default;
    virtual bool copy_text(std::string text) = 0;
    virtual std::optional<std::string> read_text() = 0;
    virtual std::uint64_t clipboard_sequence() = 0;
    virtual std::expected<std::unique_ptr<HotkeyGrab>, std::string> grab_key(const GrabbedKey& key,
                                                                             HotkeyCalls calls) = 0;
    virtual std::optional<std::uint64_t> idle_seconds() = 0;
    virtual std::optional<x11::DesktopTextSettings> text_settings() = 0;
};

// Installs the services for the rest of the process, before any thread
// asks for them; the first one installed stays.
void install_display_services(std::unique_ptr<DisplayServices> services);

// The installed services, else those of a process without a display.
DisplayServices& display_services();

}  // namespace harvel::platform
