#pragma once
// The two look watches share one thread, "look watch": every 2 s (at once
// when the portal signals a change) it runs the system look's cycle and,
// from the first time the theme files are asked for, the theme files'
// cycle too. Each watch keeps its own cell; the theme files' source (with
// the themes' lister) is made on the thread at that watch's first cycle.

#include <atomic>
#include <chrono>
#include <memory>

#include "app/watch/system_look_watch.h"
#include "app/watch/theme_files_watch.h"

namespace harvel::app::lookwatch {

class LookWatches {
public:
    LookWatches();
    ~LookWatches();
    LookWatches(const LookWatches&) = delete;
    LookWatches& operator=(const LookWatches&) = delete;

    const std::shared_ptr<SystemLookCell> look = SystemLookCell::make();
    const std::shared_ptr<ThemeFilesCell> themes = ThemeFilesCell::make();

    // From now on the thread also runs the theme files' cycle; the first
    // call wakes it for that cycle at once.
    void follow_theme_files();
    bool theme_files_followed() const { return themes_followed_.load(); }

    // The thread's body: cycles every `interval` until both cells are stopped.
    void run(std::chrono::milliseconds interval = look_poll_interval);
    // Both cells stopped, the thread woken to end (tests).
    void stop();

private:
    void nudge() const;
    void clear_nudge() const;

    int nudge_ = -1;  // an eventfd; none when it could not be made
    std::atomic<bool> themes_followed_{false};
};

// Made once with its thread (without a thread when none can start).
const std::shared_ptr<LookWatches>& look_watches();

}  // namespace harvel::app::lookwatch
