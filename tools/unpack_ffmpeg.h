#pragma once
// An ffmpeg build's zip unpacked into its version folder: every file of
// the archive's "bin" folders, flat, a later one of a name overwriting an
// earlier. Entries with an unsafe path, links, folders and files outside a
// "bin" folder are passed over; each file is made beneath the version
// folder's descriptor, never through a link. Programs (no extension) are
// made 0755 and marked with the address they came from, the rest 0644.
// Nothing is removed: files written before a failure stay.

#include <expected>
#include <filesystem>
#include <string_view>

#include "tools/install_error.h"

namespace harvel::tools {

// The path of "ffmpeg" in `ffmpeg_folder`/`version`.
std::expected<std::filesystem::path, InstallError> unpack_ffmpeg(const std::filesystem::path& archive,
                                                                 const std::filesystem::path& ffmpeg_folder,
                                                                 std::string_view version, std::string_view address);

}  // namespace harvel::tools
