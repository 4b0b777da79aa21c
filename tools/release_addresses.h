#pragma once
// Where the tools' releases are asked for: build settings, with the scheme,
// host and port replaced by QRV_TEST_RELEASES's while that names this
// computer, so that tests serve the releases themselves.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "tools/install_error.h"

namespace harvel::tools {

// A tool's latest-release address and its file for this system, as built.
struct ReleaseSource {
    std::string release;  // empty: this build names none
    std::string asset;    // empty: no file for this system
};
using YtDlpSource = ReleaseSource;
YtDlpSource built_ytdlp_source();
// gallery-dl's asset is the author's standalone program, placed as
// "gallery-dl".
ReleaseSource built_gallery_dl_source();
// The name of that program among the release's files; none where the author
// publishes none for this system.
std::optional<std::string_view> gallery_dl_exe();

// The ffmpeg builds' release list (five releases, one page) and the
// processor part of the build names to take from it.
struct FfmpegSource {
    std::string releases;  // empty: this build names none
    std::string arch;      // empty: no builds for this system
};
FfmpegSource built_ffmpeg_source();

// `configured` on the test releases' scheme, host and port when `test` is
// given; BadRelease "no release address in this build" for an empty one.
std::expected<std::string, InstallError> release_address(std::string_view configured,
                                                         const std::optional<std::string>& test);

}  // namespace harvel::tools
