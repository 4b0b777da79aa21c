#pragma once
// yt-dlp's one-folder build unpacked from its zip, held in memory: through
// the extraction's writer into a staging folder of the tool folder first,
// then renamed to the first free version folder ({version}, else
// {version}-2 up to -20) and recorded in current.json. Only regular files
// and folders are taken, each beneath the staging folder: an absolute
// name, one climbing out with "..", a link or a device fails the unpack,
// and every failure removes the staging folder, so the previous copy stays
// current.

#include <expected>
#include <filesystem>
#include <string_view>

#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/own_copy.h"

namespace harvel::tools {

inline constexpr int most_version_folders = 20;

// For a caller holding yt-dlp's tool folder lock.
std::expected<Installed, InstallError> unpack_ytdlp(const std::filesystem::path& tools, std::string_view version,
                                                    std::string_view archive, std::string_view address,
                                                    const ToolFolderLock& held);

}  // namespace harvel::tools
