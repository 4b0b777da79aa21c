#include "app/watch/look_watches.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

#include "app/made/made_value.h"
#include "app/watch/look_context.h"
#include "platform/look/portal_look.h"

namespace harvel::app::lookwatch {

LookWatches::LookWatches() : nudge_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

LookWatches::~LookWatches() {
    if (nudge_ >= 0) ::close(nudge_);
}

void LookWatches::follow_theme_files() {
    if (!themes_followed_.exchange(true)) nudge();
}

void LookWatches::nudge() const {
    if (nudge_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(nudge_, &one, sizeof one);
}

void LookWatches::clear_nudge() const {
    if (nudge_ < 0) return;
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(nudge_, &count, sizeof count);
}

void LookWatches::stop() {
    look->stop();
    themes->stop();
    nudge();
}

void LookWatches::run(std::chrono::milliseconds interval) {
    platform::PortalLook portal;
    std::optional<ThemeFilesWatch> theme_files;
    bool look_on = true;
    bool themes_on = true;
    while (true) {
        // Cleared before the flag is read: a follow after this wakes the wait.
        clear_nudge();
        if (look_on) look_on = system_look_cycle(*look, portal);
        if (themes_on && !theme_files && theme_files_followed()) theme_files.emplace(default_theme_file_source());
        if (themes_on && theme_files) themes_on = theme_files_cycle(*themes, *theme_files);
        // Never followed, the theme files' watch ends with its cell.
        if (themes_on && !theme_files) themes_on = !themes->stopped();
        if (!look_on && !themes_on) return;
        portal.wait_for_change(interval, nudge_);
    }
}

static_assert(look_poll_interval == theme_poll_interval, "both watches cycle together");

const std::shared_ptr<LookWatches>& look_watches() {
    static MadeValue<std::shared_ptr<LookWatches>> value;
    return value.get([] {
        auto watches = std::make_shared<LookWatches>();
        start("look watch", [watches] { watches->run(); });
        return watches;
    });
}

}  // namespace harvel::app::lookwatch
