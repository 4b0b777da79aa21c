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

// yt-dlp's latest-release address and its build for this system, as built.
struct YtDlpSource {
    std::string release;  // empty: this build names none
    std::string asset;    // empty: no build for this system
};
YtDlpSource built_ytdlp_source();

// `configured` on the test releases' scheme, host and port when `test` is
// given; BadRelease "no release address in this build" for an empty one.
std::expected<std::string, InstallError> release_address(std::string_view configured,
                                                         const std::optional<std::string>& test);

}  // namespace harvel::tools
