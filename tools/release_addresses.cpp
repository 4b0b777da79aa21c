#include "tools/release_addresses.h"

#include "engine/url.h"

namespace harvel::tools {

YtDlpSource built_ytdlp_source() { return {HARVEL_YTDLP_RELEASES, HARVEL_YTDLP_ASSET}; }

std::expected<std::string, InstallError> release_address(std::string_view configured,
                                                         const std::optional<std::string>& test) {
    if (configured.empty())
        return std::unexpected(InstallError{InstallError::BadRelease{"no release address in this build"}});
    if (!test) return std::string(configured);
    const auto from = engine::Url::parse(configured);
    const auto to = engine::Url::parse(*test);
    if (!from) return std::unexpected(InstallError{InstallError::BadRelease{from.error()}});
    if (!to) return std::unexpected(InstallError{InstallError::BadRelease{to.error()}});
    const bool bracketed = to->host().find(':') != std::string::npos;
    std::string address = to->scheme() + "://" + (bracketed ? "[" + to->host() + "]" : to->host());
    if (to->port()) address += ":" + std::to_string(*to->port());
    address += from->path();
    if (from->query()) address += "?" + *from->query();
    return address;
}

}  // namespace harvel::tools
