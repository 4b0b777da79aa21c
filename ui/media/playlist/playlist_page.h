#pragma once
// The playlist page as the video dialog draws it in place of its formats:
// the status line with the busy spinner while the videos are listed, the
// note, the videos with their boxes, "Select all", "Select none", the
// third button (stop, load more, list the rest) and the chosen count; the
// quality list for all the videos; and the question before many rows.

#include <optional>

#include "app/media/playlist/playlist_dialog.h"
#include "ui/dialogs/frame/show_dialog.h"
#include "ui/memory/interaction/area.h"
#include "ui/table/row_list.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::media {

inline constexpr float playlist_status_right = 489;  // the status line's usual right edge

// Polls the listing, then draws at `origin` (the page's top-left corner,
// mirrored as a whole under a right-to-left layout). `draw_status` is
// false while the dialog uses the status line itself. `table` is the
// videos list's memory, kept beside the page by the dialog that hosts it.
void show_playlist_page(memory::WidgetUi& ui, app::media::PlaylistDialog& page, table::RowListState& table,
                        memory::Point origin, bool draw_status, float status_right);

// The "playlist-quality" list in `place` (design points, unmirrored):
// `full` is whether ffmpeg was found. A stored choice past a shorter list
// shows the last preset and keeps its index until the user picks.
void playlist_quality_picker(app::media::PlaylistDialog& page, memory::WidgetUi& ui, memory::Point origin,
                             const memory::Rect& place, bool full);

// Each frame while the page exists: the waiting action once the user
// confirmed the question, else none (no question, still open, declined).
std::optional<app::media::PlaylistAction> playlist_confirmation_answer(app::media::PlaylistDialog& page,
                                                                       dialogs::DialogOwner& owner);

}  // namespace harvel::ui::media
