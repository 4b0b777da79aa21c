#pragma once
// A row's gallery job as its transfer: the job's state read as a download
// snapshot (Done names the folder), a stop that leaves a finished job
// finished.

#include <cstdint>
#include <optional>

#include "app/core/video_transfer.h"
#include "engine/download.h"
#include "model/records/item.h"
#include "tools/gallery/gallery_job.h"

namespace harvel::app {

struct GalleryTransfer {
    tools::GalleryJob job;
    // The row as the snapshot names it: its page address and folder.
    model::Item page_row;
    std::optional<tools::VideoStatus> ended{};
    ToolLogCursor cursor{};
};

engine::DownloadSnapshot gallery_live_state(GalleryTransfer& gallery);
void stop_gallery(GalleryTransfer& gallery);
bool gallery_job_running(GalleryTransfer& gallery);

}  // namespace harvel::app
