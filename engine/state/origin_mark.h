#pragma once
// Marks a downloaded file with where it came from, in the extended
// attributes desktop tools read (user.xdg.origin.url and
// user.xdg.referrer.url). Addresses are written without their userinfo, so
// no login lands on the disk, and each ends before its first CR or LF; a
// referrer is kept only when it begins with "http". A file system that
// refuses attributes is passed over in silence.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/url.h"

namespace harvel::engine {

// The address's text without user name and password (none for text that
// is not an address).
std::optional<std::string> address_without_userinfo(std::string_view address);

// Writes both attributes now; false when the file was not marked.
bool write_origin_mark(const std::filesystem::path& file, const Url& address,
                       const std::optional<std::string>& referrer);
// The origin attribute alone, with a text that is no address (a torrent's
// files come from no one place); cut at its first line break too.
bool write_origin_text(const std::filesystem::path& file, std::string_view origin);

}  // namespace harvel::engine
