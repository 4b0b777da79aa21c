#pragma once
// Where each file of a service's torrent goes on disk: the service's path
// text made into a relative path of safe names, and the engine request
// that downloads it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debrid/remote_file.h"
#include "engine/download.h"

namespace harvel::debrid {

// Pieces split at "/" and "\", each trimmed; empty and "." pieces are
// skipped, ".." refuses the whole text, and every other piece is one safe
// file name. None when nothing is left or a piece cannot be made safe.
std::optional<std::filesystem::path> safe_relative_path(std::string_view text);

// The file's path inside the torrent before it is made safe: leading
// separators dropped; a lone file keeps only its last part, and the
// others drop a first folder named like the transfer.
std::string torrent_file_path(std::string_view path, const std::vector<RemoteFile>& files,
                              std::string_view name);

// The download of `address` to exactly `file`, or into `folder` under the
// server's name when `file` is empty.
engine::DownloadRequest file_download_request(const engine::Url& address,
                                              const std::filesystem::path& file,
                                              const std::filesystem::path& folder);

// True when `target`, taken lexically, lies below `folder`.
bool stays_inside(const std::filesystem::path& folder, const std::filesystem::path& target);

}  // namespace harvel::debrid
