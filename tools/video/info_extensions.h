#pragma once
// yt-dlp's generic extractor names a format served by a script or a page
// ("watch.php", "video.html") by that address's extension. These repair it
// with the real media's extension, taken from the file name of the format's
// address or from a media type named by its id.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace harvel::tools {

// The whole info JSON: its root object and each of its "formats" and
// "requested_formats". Unchanged or unreadable input comes back as given,
// byte for byte.
std::string fix_info_extensions(std::string_view info_json);

// One format object, changed in place; whether it changed.
bool fix_format_ext(nlohmann::ordered_json& format);

}  // namespace harvel::tools
