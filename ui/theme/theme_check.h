#pragma once
// The theme check the frame update runs each frame: every 2 s, or at once
// when a watch reports or a dark-mode setting changed, it evaluates the
// dark-mode flag and whether the desktop wants access letters always
// drawn, refreshes a theme that follows the desktop or pywal's file, and
// tells the windows what changed through the caller's hooks
// (the theme layer knows no window). Window thread only.

#include <chrono>
#include <functional>
#include <optional>

#include "app/wake/wake.h"
#include "app/watch/theme_files_watch.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::theme {

inline constexpr auto theme_check_interval = std::chrono::seconds(2);

// What the check reads: by default the two watches.
struct CheckSources {
    // True when either watch published since the last call.
    std::function<bool()> watchers_changed;
    // The desktop asks applications for a dark look.
    std::function<bool()> desktop_dark;
    std::function<std::optional<app::lookwatch::ThemeFileSnapshot>()> pywal_snapshot;
    // The desktop's interface text size in points; none puts the text
    // scale back to 1. Not set: the scale is left alone.
    std::function<std::optional<float>()> desktop_text_size = nullptr;
    // The desktop asks for access letters drawn always, not only while Alt
    // is held. Not set: the flag is left alone.
    std::function<bool()> desktop_letters_always = nullptr;
};

// What the check asks of the windows.
struct CheckHooks {
    // apply_style on every window's ImGui style.
    std::function<void()> restyle;
    // apply_dark_mode on every window's ImGui style.
    std::function<void()> apply_dark_mode;
    // The main window's title bar dark or light; false while the window
    // isn't found, and the next check tries again.
    std::function<bool(bool dark)> set_title_bar;
    std::function<void(bool dark)> set_menu_dark_mode;
    std::function<void()> repaint;
};

class ThemeCheck {
public:
    using Clock = std::chrono::steady_clock;

    explicit ThemeCheck(CheckSources sources) : sources_(std::move(sources)) {}

    // The next run checks whatever the time (a theme was picked).
    void force() { forced_ = true; }
    // True when the check ran in this frame.
    bool run(const DarkModeSettings& settings, Clock::time_point now, const CheckHooks& hooks);

private:
    bool due(const DarkModeSettings& settings, Clock::time_point now);

    CheckSources sources_;
    std::optional<Clock::time_point> last_check_;
    std::optional<DarkModeSettings> last_settings_;
    bool forced_ = false;
    bool title_bar_set_ = false;
};

// True when the sum of the two watches' generations moved since the last
// call; the sum is kept.
bool watchers_changed();
// A native look follows the desktop's accent; false: nothing published.
bool refresh_native();
// A pywal theme follows its file; false: nothing published.
bool refresh_pywal(const std::optional<app::lookwatch::ThemeFileSnapshot>& snapshot);

// The watches, with `wake` as the window's wake, and the desktop's text
// size from the reader the window's host set.
CheckSources watch_sources(const app::WakeFunction& wake);

// How the window's host reads the desktop's text size (it knows the
// display); set before the first frame.
void set_desktop_text_reader(std::function<std::optional<float>()> reader);

// The window's creation: the flag from the settings and the desktop (the
// first reading of the desktop's look waits up to 500 ms).
void evaluate_dark_mode(const DarkModeSettings& settings, const app::WakeFunction& wake);

// The window's own check, made with the watches at its first call.
void frame_check(const DarkModeSettings& settings, const CheckHooks& hooks, const app::WakeFunction& wake);
void force_check();

}  // namespace harvel::ui::theme
