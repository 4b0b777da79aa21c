/*
 * Passes the session's settings on to the platform layer, with the copy's kind deciding what is
 * touched: a portable copy leaves the autostart entry alone, and an off-screen run leaves the
 * associations alone. The two are independent, so a portable copy still writes associations.
 */
#include "app/desktop/desktop_start.h"

#include "app/launch/spawn.h"
#include "logging/logger.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/desktop_entry_file.h"
#include "platform/desktop/desktop_icon.h"
#include "platform/desktop/torrent_associations.h"

namespace harvel::app::desktop {
namespace {

// File writes and update-desktop-database: never on the window thread.
void write_associations(bool on, OtherHolders others = {}) {
    // The job owns its copies of on and others, so it needs no variable of the caller once
    // started. A failed write is only logged.
    launch::spawn_named("associations", [on, others = std::move(others)] {
        const auto written = platform::set_torrent_associations(platform::AssociationFolders::from_environment(), on,
                                                                platform::desktop_files::own_program(),
                                                                platform::desktop_icon_png());
        if (!written) logging::logger("harvel::app")->warn("torrent associations not written: {}", written.error());
        if (on && others) others(platform::other_torrent_handlers(platform::desktop_files::own_program()));
    });
}

}  // namespace

void settle_at_start(const model::Settings& settings, const CopyKind& copy) {
    if (!copy.portable) platform::repair_startup_entry();
    // An unset handler setting counts as off, and off writes nothing here: associations are
    // removed only through apply_torrent_handler.
    if (!copy.offscreen && settings.torrent_handler.value_or(false)) write_associations(true);
}

std::expected<void, std::string> apply_launch_on_startup(bool on, const CopyKind& copy) {
    if (copy.portable) return {};
    return platform::set_startup_entry(on);
}

void apply_torrent_handler(bool on, const CopyKind& copy, OtherHolders others) {
    if (!copy.offscreen) write_associations(on, std::move(others));
}

}  // namespace harvel::app::desktop
