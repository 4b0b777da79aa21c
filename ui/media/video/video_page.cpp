/*
 * Draws one frame of the page from top to bottom, mirrored as a whole, and hands the address row's
 * Enter to the bottom row, so the key press that looks a page up can't also start a download.
 */
#include "ui/media/video/video_page.h"

#include "ui/media/video/video_page_parts.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::media {

VideoPageAnswer video_page(memory::WidgetUi& ui, app::media::VideoDialog& dialog, memory::Point origin,
                           const VideoPageWork& work) {
    const widgets::MirrorScope mirror(origin.x, origin.x + video_page_width);
    const bool enter_taken = video_parts::address_row(ui, dialog, origin, work);
    video_parts::status_rows(ui, dialog, origin, work);
    video_parts::results_area(ui, dialog, origin);
    video_parts::choice_rows(ui, dialog, origin, video_parts::label_column(ui, dialog));
    return video_parts::bottom_row(ui, dialog, origin, enter_taken);
}

}  // namespace harvel::ui::media
