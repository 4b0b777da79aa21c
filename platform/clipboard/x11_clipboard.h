#pragma once
// The process's one connection to the X clipboard (CLIPBOARD), served by
// the thread "clipboard" that alone touches the connection. Reading asks
// the owner for UTF8_STRING, then STRING, large answers included (INCR),
// within 1 s; copying makes a hidden window of ours the owner, which
// answers TARGETS, UTF8_STRING and STRING until another owner takes over.
// The change number counts owner changes (XFixes). Without an X display
// (no DISPLAY, Wayland without XWayland) nothing is read or written.

#include <cstdint>
#include <optional>
#include <string>

namespace harvel::platform {

class X11Clipboard {
public:
    // Made by the first caller: opens the display named by DISPLAY then.
    static X11Clipboard& instance();

    std::optional<std::string> read_text();
    bool copy_text(std::string text);
    std::uint64_t sequence_number() const;

    class Connection;

private:
    X11Clipboard();
    Connection* connection_ = nullptr;  // never freed: the thread outlives every caller
};

}  // namespace harvel::platform
