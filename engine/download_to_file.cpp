/*
 * Wraps an address and an exact file path in a request with no headers, then hands it to start.
 */
#include "engine/download_to_file.h"

#include "engine/download_start.h"

namespace harvel::engine::Download {

DownloadHandle start_to_file(const asio::any_io_executor& runtime, const Url& url, const std::filesystem::path& file,
                             const DownloadOptions& options) {
    return start(runtime, DownloadRequest{url, {Destination::ExactFile{file}}, {}}, options);
}

}  // namespace harvel::engine::Download
