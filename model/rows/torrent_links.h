#pragma once
// When a request or a row is a torrent rather than a file download: a
// magnet link, a web address of a .torrent file, or a .torrent file on
// disk handed over by the command line or the desktop.

#include <optional>
#include <string>
#include <string_view>

#include "engine/url.h"
#include "torrent/intake/magnet_text.h"

namespace harvel::model {

// The text trimmed when it then starts with "magnet:?" in any letter case.
using torrent::magnet_from_text;

// An http or https address whose path, or the given file name, ends with
// ".torrent" in any letter case, or whose content type is a torrent's.
bool is_torrent_link(const engine::Url& address, const std::optional<std::string>& file_name,
                     const std::optional<std::string>& content_type);

// The request's address text when it is a magnet link or names an existing
// .torrent file (double quotes around it ignored for the file test; the
// text is kept as given).
std::optional<std::string> torrent_source(const std::optional<std::string>& text);

}  // namespace harvel::model
