#pragma once
// The gallery job's thread: the listing phase with the program's own
// downloads, then gallery-dl's own run and its finish.

#include "tools/gallery/gallery_job.h"

namespace harvel::tools {

struct GalleryRun {
    GalleryRequest request;
    GalleryArguments arguments;
    GalleryParts parts;
};

void run_gallery_job(GalleryRun& run);

// Logs the first path outside the folder, once per job.
void note_outside_path(GalleryState& state, const std::filesystem::path& path);
// Into `saved` while it has room.
void keep_saved(GalleryState& state, const std::filesystem::path& path);

// The listing phase alone: lists, drops what exists, downloads the rest.
void run_gallery_listing(GalleryRun& run);

}  // namespace harvel::tools
