#pragma once
// Keeps the show/hide shortcut grabbed while it stays the same text: a new
// text stops the old grab's thread and starts one for the new shortcut; an
// empty or unreadable text leaves nothing grabbed. The grab's thread sets
// `pressed` (taken by the window thread) and `in_use` (another program
// holds the shortcut) and wakes the window. Without an X display nothing
// is grabbed and that is logged once. Window thread only.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/display_services.h"

namespace harvel::app::hotkey {

class HotkeyWatch {
public:
    explicit HotkeyWatch(std::function<void()> wake = {});

    void set(std::string_view text);

    // The normalised shortcut in force, empty for none.
    const std::string& shortcut() const { return shortcut_; }
    // Read and cleared at once: presses between two frames count once.
    bool take_pressed() { return flags_->pressed.exchange(false); }
    bool in_use() const { return flags_->in_use.load(); }
    bool grabbing() const { return grab_ != nullptr; }

private:
    struct Flags {
        std::atomic<bool> pressed{false};
        std::atomic<bool> in_use{false};
    };
    std::string shortcut_;
    std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
    std::unique_ptr<platform::HotkeyGrab> grab_;
    std::function<void()> wake_;
    bool told_no_display_ = false;
};

}  // namespace harvel::app::hotkey
