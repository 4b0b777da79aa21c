#pragma once
// What the video job's server check reads from an info JSON before the
// download: one media address per CDN server, the sibling servers such an
// address names in its "mn" parameter, and formats it leaves out.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/url.h"

namespace harvel::tools {

// A host belongs to the CDN when it ends with this; the bare domain does not.
inline constexpr std::string_view cdn_host_suffix = ".googlevideo.com";

// Host (lower case) to the first media address met for it.
using CdnUrls = std::map<std::string, engine::Url>;

// Adds every CDN address with an "mn" query parameter found in `value`,
// depth first, arrays in order and object members by name; the first
// address of a host wins. Tests name a suffix of their own.
void collect_cdn_urls(const nlohmann::json& value, CdnUrls& urls, std::string_view suffix = cdn_host_suffix);

// For a host "{head}---{current}.{tail}": "{head}---{name}.{tail}" for
// each other name listed in `mn`, separated by commas.
std::vector<std::string> cdn_host_variants(std::string_view head, std::string_view current, std::string_view tail,
                                           std::string_view mn);

// Removes, in place, the formats whose "protocol" text starts with "m3u8".
void drop_hls_formats(nlohmann::json& formats);

// Removes, in place, the formats at these 0-based positions.
void drop_formats_at(nlohmann::json& formats, const std::set<std::size_t>& positions);

}  // namespace harvel::tools
