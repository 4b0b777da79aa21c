// The follow-up's loop around `follow_step`.

#include "platform/dragout/follow_drag_out.h"

#include <glib.h>

#include <thread>

namespace harvel::platform::dragout {
namespace fs = std::filesystem;

FollowAnswer follow_drag_out(DragDropped dropped, const NowFunction& now) {
    FollowState state{.dragged = dropped.dragged, .effect = dropped.effect, .started = now(), .gone_since = {}};
    // Where the desktop's Trash lies ($XDG_DATA_HOME/Trash).
    const fs::path data_home = g_get_user_data_dir();
    const std::vector<FolderChange> none;
    // The first look comes before any wait, so a change already in the watch's list can be
    // answered without one. The list only grows, so later looks see the whole history again.
    for (;;) {
        std::error_code error;
        const bool exists = fs::exists(state.dragged, error);
        // A failed check counts as the file still being there, so that an error isn't taken for a
        // move.
        const FollowLook look{.now = now(), .file_exists = exists || error};
        if (auto answer = follow_step(state, dropped.watch ? dropped.watch->changes() : none, look, data_home)) {
            return *answer;
        }
        if (dropped.watch) {
            dropped.watch->collect(follow_tick);
        } else {
            std::this_thread::sleep_for(follow_tick);
        }
    }
}

}  // namespace harvel::platform::dragout
