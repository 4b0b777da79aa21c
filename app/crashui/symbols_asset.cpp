/*
 * Builds names and addresses by joining text and checks nothing on the way, so a version must pass
 * is_plain_version before it reaches the other functions.
 */
#include "app/crashui/symbols_asset.h"

#include <algorithm>

namespace harvel::app {

std::string symbols_asset_name(std::string_view version) {
    return "Harvel-" + std::string(version) + "-symbols-linux-x86_64.zip";
}

std::string symbols_release_folder(const CodeHost& host, std::string_view version) {
    return host.web + "/" + host.repository + "/releases/download/v" + std::string(version) + "/";
}

std::string symbols_asset_url(const CodeHost& host, std::string_view version) {
    return symbols_release_folder(host, version) + symbols_asset_name(version);
}

bool is_plain_version(std::string_view version) {
    constexpr std::size_t longest = 64;
    // The empty test comes first because front() on an empty view is undefined. The rule on the
    // leading dot also shuts out "..".
    if (version.empty() || version.size() > longest || version.front() == '.') return false;
    return std::ranges::all_of(version, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' ||
               c == '-' || c == '_' || c == '~';
    });
}

}  // namespace harvel::app
