/*
 * Parses release answers into records, finds an asset's address by name and orders the ffmpeg
 * releases.
 */
#include "tools/releases.h"

#include <algorithm>

#include "json/located_json.h"

namespace harvel::tools {
std::expected<Release, std::string> read_release(std::string_view body) {
    auto read = json::read_record<Release>(body);
    if (!read) return std::unexpected(json::describe(read.error(), body));
    return std::move(*read);
}

// The sink fills releases while the text is read, so a failure midway discards the entries already
// added and returns only the message.
std::expected<std::vector<ffmpeg::Release>, std::string> read_release_list(std::string_view body) {
    std::vector<ffmpeg::Release> releases;
    auto sink = json::sink_for(releases);
    if (auto read = json::read_json(body, *sink); !read)
        return std::unexpected(json::describe(read.error(), body));
    return releases;
}

std::expected<std::string, InstallError> asset_url(const Release& release, std::string_view name) {
    const auto found = std::ranges::find(release.assets, name, &Asset::name);
    if (found == release.assets.end())
        return std::unexpected(InstallError{
            InstallError::Missing{InstallError::Missing::Part::file, std::string(name), {}}});
    return found->browser_download_url;
}

// Byte order matches time order only while the stamps share one fixed-width form: as text, "9"
// sorts ahead of "10" here.
void sort_newest_first(std::vector<ffmpeg::Release>& releases) {
    std::ranges::stable_sort(releases, std::ranges::greater{}, &ffmpeg::Release::published_at);
}

}  // namespace harvel::tools
