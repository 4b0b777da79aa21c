// The playlist page in the dialog rig.

#include "ui/media/playlist/tests/rig/playlist_rig.h"

#include <cstdio>

#include "app/media/playlist/playlist_dialog.h"
#include "ui/media/playlist/playlist_page.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::dialogs::rig {
namespace {

// As wide as the page, and tall enough for the quality list, which ends at 277 below the buttons'
// end at 243.
constexpr Extent playlist_dialog_size{500, 290};

void report_playlist_origin(memory::Point origin) {
    // The body runs on each frame, so this flag keeps the line to one per process, with the first
    // frame's origin.
    static bool reported = false;
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "playlist origin %g %g\n", origin.x, origin.y);
}

void report_playlist_chosen(std::size_t chosen) {
    // Starts empty rather than at zero, so the first count is written even when it is 0.
    static std::optional<std::size_t> said;
    if (said == chosen) return;
    said = chosen;
    std::fprintf(stderr, "chosen %zu\n", chosen);
}

}  // namespace

std::optional<DialogStep<>> show_playlist(std::string_view kind, DialogOwner& owner) {
    if (kind != playlist_kind) return std::nullopt;
    // Static, because the page and the table's memory must outlast a single call: selection and
    // scrolling would otherwise start afresh on each frame. It also lets the lambda below use both
    // without capturing them.
    static app::media::PlaylistDialog page = app::media::PlaylistDialog::example("12");
    static table::RowListState table;
    const DialogRequest request{.id = "video-playlist",
                                .title = "Video",
                                .base_size = playlist_dialog_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<std::monostate>(owner, request, [](memory::WidgetUi& ui, memory::Point origin) {
        report_playlist_origin(origin);
        // Above the status line the video dialog keeps its address line;
        // the rig leaves that band empty.
        media::show_playlist_page(ui, page, table, origin, true, media::playlist_status_right);
        media::playlist_quality_picker(page, ui, origin, {11, 256, 261, 277}, true);
        // Comes after the page is drawn, so a click handled in this frame is reported in the same
        // frame.
        report_playlist_chosen(page.chosen_count);
        if (memory::ui_input::escape_pressed(ui.input())) return DialogStep<>{Closed{}};
        return DialogStep<>{Open{}};
    });
}

}  // namespace harvel::ui::dialogs::rig
