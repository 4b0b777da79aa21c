/*
 * Reads a gallery job through one function that freezes the first status other than running, so
 * the snapshot, the running test and the stop agree on how the job ended.
 */
#include "app/core/gallery_transfer.h"

#include <variant>

#include "model/rows/tool_job_progress.h"

namespace harvel::app {
namespace {

tools::VideoStatus gallery_status(GalleryTransfer& gallery) {
    if (gallery.ended) return *gallery.ended;
    tools::VideoStatus status = gallery.job.snapshot();
    // The whole status is kept, log included, and the job is not asked again.
    if (!std::holds_alternative<tools::VideoRunning>(status.state)) gallery.ended = status;
    return status;
}

}  // namespace

engine::DownloadSnapshot gallery_live_state(GalleryTransfer& gallery) {
    const tools::VideoStatus status = gallery_status(gallery);
    engine::DownloadSnapshot snapshot = model::tool_job_progress(video_tool_status(status), gallery.page_row);
    snapshot.log = numbered_tool_log(gallery.cursor, status.log);
    return snapshot;
}

void stop_gallery(GalleryTransfer& gallery) {
    if (gallery_job_running(gallery)) gallery.job.stop();
}

bool gallery_job_running(GalleryTransfer& gallery) {
    return std::holds_alternative<tools::VideoRunning>(gallery_status(gallery).state);
}

}  // namespace harvel::app
