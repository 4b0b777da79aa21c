#pragma once
// Whether a name from a torrent (or one the user gives a torrent's file)
// can be written safely here and on the systems torrents travel to: the
// characters Windows refuses in names (: < > " | ? *), control characters,
// line and paragraph separators, '/', '\' and NUL, and a trailing dot or
// space are refused; a relative path may have no root or drive and only
// plain names as its parts.

#include <optional>
#include <string_view>

#include "torrent/torrent_error.h"

namespace harvel::torrent {

// The first problem as an unsafe-name error carrying the name, or none.
// `folder` says the name is a folder's; the same rules hold for both.
std::optional<TorrentError> check_name_chars(std::string_view name, bool folder);
std::optional<TorrentError> check_relative_path(std::string_view path);

}  // namespace harvel::torrent
