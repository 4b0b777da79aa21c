/*
 * Holds one grabbed key for the show/hide shortcut and replaces it when the shortcut changes. set
 * stops the old grab and starts a new one, whose callbacks mark shared flags and then call wake.
 */
#include "app/hotkey/hotkey_watch.h"

#include <optional>

#include "app/hotkey/shortcut.h"
#include "logging/logger.h"

namespace harvel::app::hotkey {
namespace {

auto log() { return logging::logger("harvel::hotkey"); }

// Spellings that parse to the same shortcut become one text, so set sees no change between them;
// text that does not parse becomes empty.
std::string normalised(std::string_view text) {
    const auto shortcut = parse_shortcut(text);
    return shortcut ? shortcut_text(*shortcut) : std::string();
}

}  // namespace

HotkeyWatch::HotkeyWatch(std::function<void()> wake) : wake_(std::move(wake)) {}

void HotkeyWatch::set(std::string_view text) {
    std::string next = normalised(text);
    // This makes repeated calls cheap and keeps the running grab. It also means a shortcut that
    // could not be registered is not tried again until the text changes.
    if (next == shortcut_) return;
    shortcut_ = std::move(next);
    if (grab_) grab_->stop();
    grab_.reset();
    // A fresh pair: a late call of the old thread touches only the old one.
    flags_ = std::make_shared<Flags>();
    const auto shortcut = parse_shortcut(shortcut_);
    if (!shortcut) return;
    if (!platform::x_display_named()) {
        // One message per watch, however often the shortcut changes.
        if (!told_no_display_) log()->info("show/hide shortcut: no X display to register it on");
        told_no_display_ = true;
        return;
    }
    const platform::GrabbedKey key{.keysym = key_table()[shortcut->key].keysym,
                                   .ctrl = shortcut->ctrl,
                                   .alt = shortcut->alt,
                                   .shift = shortcut->shift,
                                   .super = shortcut->command};
    platform::HotkeyCalls calls;
    // The callbacks hold their own copies of the flags pointer and wake, not the watch itself, so
    // the flags live as long as a callback may use them.
    calls.pressed = [flags = flags_, wake = wake_] {
        flags->pressed = true;
        if (wake) wake();
    };
    calls.refused = [flags = flags_, wake = wake_, label = shortcut_label(*shortcut)] {
        flags->in_use = true;
        log()->warn("show/hide shortcut {}: another program holds it", label);
        if (wake) wake();
    };
    auto started = platform::display_services().grab_key(key, std::move(calls));
    if (!started) {
        log()->warn("show/hide shortcut {}: no thread to watch it ({})", shortcut_label(*shortcut), started.error());
        return;
    }
    grab_ = std::move(*started);
}

}  // namespace harvel::app::hotkey
