#include "app/watch/system_look_watch.h"

#include <atomic>

#include "app/watch/look_watches.h"
#include "app/watch/look_context.h"
#include "platform/display/display_services.h"

namespace harvel::app::lookwatch {

bool system_look_cycle(SystemLookCell& cell, platform::PortalLook& portal) {
    bool stopped = false;
    platform::SystemLook look = portal.read();
    // Read here, the window's connection makes no round trip for them.
    if (const auto settings = platform::display_services().text_settings()) {
        look.xsettings_font = settings->font_name;
        look.xsettings_dpi = settings->dpi;
        look.xsettings_auto_mnemonics = settings->auto_mnemonics;
    }
    if (cell.publish(look, stopped)) wake_through(look_wake_cell());
    return !stopped;
}

std::shared_ptr<SystemLookCell> system_look_watch() { return look_watches()->look; }

platform::SystemLook read_system_look(const WakeFunction& wake) {
    look_wake_cell().set(wake);
    static std::atomic<bool> first_read_done{false};
    const auto cell = system_look_watch();
    const auto look = first_read_done.exchange(true) ? cell->read() : cell->read_first(first_look_wait);
    return look.value_or(platform::SystemLook{});
}

}  // namespace harvel::app::lookwatch
