#pragma once
// The ffmpeg builds of a release told by their file names, and the one to
// install. The builds published are Windows zips, so this system has no
// processor part and installs none: its ffmpeg is the system's.

#include <optional>
#include <string_view>

#include "tools/releases.h"

namespace harvel::tools {

// The processor part of this system's build names; none on Linux.
std::optional<std::string_view> ffmpeg_build_arch();

// The branch version V of "ffmpeg-n{R}-{T}-{arch}-lgpl-shared-{V}.zip",
// where R is V or starts with V and ".", and T is "latest" or a counter,
// "-g" and a hexadecimal hash. A slice of `name`.
std::optional<std::string_view> ffmpeg_build_version(std::string_view name, std::string_view arch);

// The asset with the highest branch version, the later one among equals.
const ffmpeg::Asset* pick_ffmpeg_asset(const ffmpeg::Release& release, std::string_view arch);

}  // namespace harvel::tools
