#pragma once
// Short file work the window thread hands to the blocking pool: reading a
// .torrent file, deleting a download's files and marking a finished
// torrent's files.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "i18n/io_error.h"
#include "torrent/session/torrent_session.h"

namespace harvel::app {

asio::awaitable<std::expected<std::string, i18n::IoError>> read_torrent_file_job(std::filesystem::path path);

// Finds a video row's leftover files; run where the disk may be waited for.
using LeftoverSearch = std::function<std::vector<std::filesystem::path>()>;

struct DownloadFiles {
    std::filesystem::path destination;
    std::string file_name;  // as the row shows it
    bool with_file = false;  // the finished file goes too
    LeftoverSearch leftovers{};  // deleted quietly too
};
// The resume sidecar and the part file go quietly; the file, when asked,
// and a failure to delete it is the notice the window shows (raised from
// the pool, with a wake).
asio::awaitable<void> delete_download_files_job(DownloadFiles files, std::function<void()> wake);

// Each listed file the torrent keeps that is a regular file inside
// `folder` (links resolved) gets the downloaded-from-the-internet mark,
// while the marking switch is on.
asio::awaitable<void> mark_torrent_files_job(torrent::SharedSession session, std::string key,
                                             std::filesystem::path folder);

}  // namespace harvel::app
