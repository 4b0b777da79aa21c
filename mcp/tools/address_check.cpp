// A magnet link is taken by its prefix alone, in any letter case; the rest
// goes through the engine's URL parser.

#include "mcp/tools/address_check.h"

#include <array>

#include "engine/url.h"

namespace harvel::mcp {
namespace {

constexpr std::string_view magnet_prefix = "magnet:";
constexpr std::array<std::string_view, 4> taken_schemes{"http", "https", "ftp", "ftps"};

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_magnet(std::string_view address) {
    if (address.size() < magnet_prefix.size()) return false;
    for (std::size_t at = 0; at < magnet_prefix.size(); ++at) {
        if (lower_ascii(address[at]) != magnet_prefix[at]) return false;
    }
    return true;
}

// The URL standard gives a host only to special schemes written without
// their slashes ("http:/host/x"); ftps is not special, so "ftps:/x" or
// "ftps:x" has a path and no host, where curl would find one.
bool non_special_without_authority(std::string_view address, std::string_view scheme) {
    if (scheme != "ftps") return false;
    return !address.substr(scheme.size() + 1).starts_with("//");
}

}  // namespace

bool is_downloadable_address(std::string_view address) {
    if (starts_with_magnet(address)) return true;
    auto url = engine::Url::parse(address);
    if (!url || url->host().empty() || non_special_without_authority(address, url->scheme())) return false;
    for (std::string_view scheme : taken_schemes) {
        if (url->scheme() == scheme) return true;
    }
    return false;
}

}  // namespace harvel::mcp
