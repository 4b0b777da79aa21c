#pragma once
// The video dialog's window ("video-page", 500 × 422 points) each frame
// while the application holds the dialog: what its background work
// delivered taken in, the page drawn, the folder kept in step with the
// choice, the target folder checked, and the frame's outcome; and the
// fixed order's row that runs it. Window thread only.

#include "app/media/video/video_outcome.h"
#include "ui/dialogs/frame/show_dialog.h"
#include "ui/media/video/video_page.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::media {

struct VideoWindowAnswer {
    app::media::VideoOutcome outcome;
    bool helpers = false;  // "Helpers..." was clicked
};

VideoWindowAnswer video_dialog_window(dialogs::DialogOwner& owner, app::media::VideoDialog& dialog,
                                      const VideoPageWork& work);

// Row 37.
void show_video_page(app::App& app, dialogs::DialogOwner& owner);

}  // namespace harvel::ui::media
