// A magnet link is taken by its prefix alone, in any letter case; the rest
// goes through the engine's URL parser.

#include "mcp/tools/address_check.h"

#include <algorithm>
#include <array>

#include "engine/address_characters.h"
#include "engine/url.h"
#include "i18n/tr.h"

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

std::optional<std::string> address_refusal(std::string_view address) {
    const std::string schemes_taken = i18n::tr("it takes http, https, ftp and ftps addresses and magnet links");
    if (auto refusal = engine::hidden_character_refusal(address)) return i18n::tr(*refusal);
    if (starts_with_magnet(address)) return std::nullopt;
    auto url = engine::Url::parse(address);
    if (!url) {
        const bool taken_scheme = std::ranges::any_of(taken_schemes, [&](std::string_view scheme) {
            return address.size() > scheme.size() && address[scheme.size()] == ':' &&
                   std::ranges::equal(address.substr(0, scheme.size()), scheme,
                                      [](char a, char b) { return lower_ascii(a) == b; });
        });
        if (taken_scheme && url.error() == engine::no_host_text) return i18n::tr(engine::no_host_text);
        return schemes_taken;
    }
    if (url->host().empty() || non_special_without_authority(address, url->scheme())) return schemes_taken;
    for (std::string_view scheme : taken_schemes) {
        if (url->scheme() == scheme) return std::nullopt;
    }
    return schemes_taken;
}

}  // namespace harvel::mcp
