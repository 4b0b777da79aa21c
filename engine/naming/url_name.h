#pragma once
// The file name an address gives by itself: its last path segment, or a
// "file"/"filename" query parameter when the path only names a script
// (download.php?file=report.pdf).

#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

// The last path segment, percent-decoded; empty when the path ends in '/'
// or the address has no hierarchical path (mailto:, data:).
std::string url_file_name(std::string_view address);

// The first "file" or "filename" query value that names a file of a known
// type, without any folder part.
std::optional<std::string> name_from_query(std::string_view address);

// The query's name when the path names a script, else the path's name.
std::string name_from_url(std::string_view address);

}  // namespace harvel::engine
