#pragma once
// Marks a downloaded file with where it came from, in the extended
// attributes desktop tools read (user.xdg.origin.url and
// user.xdg.referrer.url). Addresses are written without their userinfo, so
// no login lands on the disk, and each ends before its first CR or LF; a
// referrer is kept only when it begins with "http". A file system that
// refuses attributes is passed over in silence.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/url.h"

namespace harvel::app {

// The process-wide switch, set from the setting `mark_downloads`.
void set_mark_downloads(bool on);
bool mark_downloads();

// The address's text without user name and password (none for text that
// is not an address).
std::optional<std::string> address_without_userinfo(std::string_view address);

// Writes both attributes now; false when the file was not marked.
bool write_origin_mark(const std::filesystem::path& file, const engine::Url& address,
                       const std::optional<std::string>& referrer);

// A callback for any thread, given each written file: marks it when the
// address is http or https and the switch is on.
std::shared_ptr<const std::function<void(const std::filesystem::path&)>> origin_mark_hook(
    const engine::Url& address, std::optional<std::string> referrer);

}  // namespace harvel::app
