#pragma once
// A download written in one stream keeps no sidecar: nothing can resume its
// part file, and the download tasks leave no other way to clean it. When
// the disk filled up, that file only holds room the user needs back, so it
// goes, and the error and the log say so.

#include <filesystem>

#include "engine/download.h"
#include "engine/error.h"

namespace harvel::engine {

// The error a stream ended with: DiskFull marked as having removed `part`
// (when it could), any other error unchanged.
DownloadError after_stream_failure(DownloadShared& shared, const std::filesystem::path& part,
                                   DownloadError error);

}  // namespace harvel::engine
