#pragma once
// Edits of a user's site lists (the excluded sites, the sites without the
// video panel): what a browser's "exclude this site" or "hide here" adds
// and takes away, and the panel sites' import and export. Every edit is a
// new text; entries stand separated by white space.

#include <cstddef>
#include <string>
#include <string_view>

namespace harvel::ipc {

// An import looks at this many parts at most and skips longer ones: a
// host name has at most 253 bytes.
inline constexpr std::size_t import_part_limit = 5000;
inline constexpr std::size_t site_length_limit = 253;

// The list with the site (trimmed, lower case) appended, unless it is
// empty, holds a character a host cannot have, or an entry covers it.
std::string add_site(std::string_view list, std::string_view site);

// The entries that differ from the site, ASCII case aside.
std::string remove_site(std::string_view list, std::string_view site);

// The entries whose pattern does not match the site; an entry with "*" is
// never taken away this way.
std::string remove_sites_matching(std::string_view list, std::string_view site);

struct MergedSites {
    std::string list;
    std::size_t added = 0;
};

// The list with the imported text's new parts added as they were written.
MergedSites merge_sites(std::string_view list, std::string_view imported);

// Every entry followed by a line feed.
std::string sites_as_lines(std::string_view list);

}  // namespace harvel::ipc
