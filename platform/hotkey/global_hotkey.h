#pragma once
// A system-wide key grabbed on the X server's root window, on a thread of
// its own ("qrv-global-hotkey") with its own connection: the key's keycode
// in the keyboard layout with its modifiers, once for each state of Caps
// Lock and Num Lock, so the locks never hide a press. Each press (repeats
// of a held key dropped through XKB's detectable auto-repeat) calls
// `pressed`; a grab the server refuses because another client holds the
// key calls `refused`, and the thread then ends with nothing grabbed.
// Both run on the grab's thread. `stop` (and the destructor) wake the
// thread through a pipe, release the grabs and wait for it to end.

// Programs reach it through the display services (display/display_services.h).

#include <expected>
#include <memory>
#include <string>

#include "platform/display/display_services.h"

namespace harvel::platform {

class GlobalHotkey final : public HotkeyGrab {
public:
    using Calls = HotkeyCalls;
    // Fails when no thread or pipe could be made.
    static std::expected<std::unique_ptr<GlobalHotkey>, std::string> start(GrabbedKey key, Calls calls);

    GlobalHotkey(const GlobalHotkey&) = delete;
    GlobalHotkey& operator=(const GlobalHotkey&) = delete;
    ~GlobalHotkey() override;

    void stop() override;

    struct Shared;

private:
    explicit GlobalHotkey(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> shared_;
};

}  // namespace harvel::platform
