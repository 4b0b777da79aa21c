/*
 * Turns the build's release settings into source records, and moves a configured address onto a
 * test server when one is given.
 */
#include "tools/release_addresses.h"

#include "engine/url.h"
#include "tools/ffmpeg_build.h"

namespace harvel::tools {

YtDlpSource built_ytdlp_source() { return {HARVEL_YTDLP_RELEASES, HARVEL_YTDLP_ASSET}; }

ReleaseSource built_gallery_dl_source() { return {HARVEL_GALLERY_DL_RELEASES, HARVEL_GALLERY_DL_ASSET}; }

std::optional<std::string_view> gallery_dl_exe() {
    constexpr std::string_view asset = HARVEL_GALLERY_DL_ASSET;
    if (asset.empty()) return std::nullopt;
    return asset;
}

FfmpegSource built_ffmpeg_source() {
    // An architecture without builds becomes the empty string that FfmpegSource uses for none.
    return {HARVEL_FFMPEG_RELEASES, std::string(ffmpeg_build_arch().value_or(""))};
}

std::expected<std::string, InstallError> release_address(std::string_view configured,
                                                         const std::optional<std::string>& test) {
    if (configured.empty())
        return std::unexpected(InstallError{InstallError::BadRelease{"no release address in this build"}});
    // Without a test server the setting is returned unparsed, so a malformed one is not noticed
    // here.
    if (!test) return std::string(configured);
    const auto from = engine::Url::parse(configured);
    const auto to = engine::Url::parse(*test);
    if (!from) return std::unexpected(InstallError{InstallError::BadRelease{from.error()}});
    if (!to) return std::unexpected(InstallError{InstallError::BadRelease{to.error()}});
    // A colon in the host means an IPv6 literal, which needs brackets before a port: host ::1,
    // port 8080 and path /list give [::1]:8080/list.
    const bool bracketed = to->host().find(':') != std::string::npos;
    std::string address = to->scheme() + "://" + (bracketed ? "[" + to->host() + "]" : to->host());
    if (to->port()) address += ":" + std::to_string(*to->port());
    // Path and query come from the configured address; those of the test address are dropped.
    address += from->path();
    if (from->query()) address += "?" + *from->query();
    return address;
}

}  // namespace harvel::tools
