#pragma once
// How the application ties itself into the desktop session: at start the
// autostart entry is repaired (not for a portable copy) and, while
// `torrent_handler` is on, the torrent and magnet associations are written
// again (never in an off-screen run); the options' changes of
// `launch_on_startup` and `torrent_handler` land here too.

#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "model/settings/settings.h"

namespace harvel::app::desktop {

struct CopyKind {
    bool portable = false;
    bool offscreen = false;
};

void settle_at_start(const model::Settings& settings, const CopyKind& copy);

// Writes or removes the autostart entry; a portable copy keeps none.
std::expected<void, std::string> apply_launch_on_startup(bool on, const CopyKind& copy);

// The names of the other programs that still open magnet links or
// .torrent files, handed over on the job's thread.
using OtherHolders = std::function<void(std::vector<std::string>)>;

// Writes or removes the associations on a thread of its own; once they are
// on, `others` is told who else still holds them.
void apply_torrent_handler(bool on, const CopyKind& copy, OtherHolders others = {});

}  // namespace harvel::app::desktop
