#pragma once
// A side task's fresh download of one address into one exact file: a tool
// install, the crash symbols, the peer blocklist. The caller makes the
// path inside its own folder; no name from outside ever reaches it.

#include <asio/any_io_executor.hpp>
#include <filesystem>

#include "engine/download.h"
#include "engine/url.h"

namespace harvel::engine::Download {

// Sends none of the caller's headers and copies the options, so changes
// the caller makes later stay its own. Never fails: a destination that
// can't be written is the download's failure, in its snapshot.
DownloadHandle start_to_file(const asio::any_io_executor& runtime, const Url& url, const std::filesystem::path& file,
                             const DownloadOptions& options);

}  // namespace harvel::engine::Download
