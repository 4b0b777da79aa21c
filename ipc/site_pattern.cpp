/*
 * Reduces a listed pattern to its bare host, then compares it with the given host, whole or, after
 * "*.", by its ending.
 */
#include "ipc/site_pattern.h"

#include <string>

#include "i18n/text_pieces.h"

namespace harvel::ipc {

bool site_pattern_matches(std::string_view host, std::string_view pattern) {
    std::string site = i18n::ascii_lower(i18n::trim_unicode_space(pattern));
    if (const auto scheme_end = site.find("://");
        scheme_end != std::string::npos && site.find('/') == scheme_end + 1)
        site.erase(0, scheme_end + 3);
    if (const auto path = site.find('/'); path != std::string::npos) site.erase(path);
    if (site.starts_with("*.")) {
        const std::string_view name = std::string_view(site).substr(2);
        // A dot must stand right before the name: "badexample.com" ends in "example.com" but is no
        // host under it. The size test keeps the index in range.
        return host == name || (host.size() > name.size() && host.ends_with(name) &&
                                host[host.size() - name.size() - 1] == '.');
    }
    return host == site;
}

}  // namespace harvel::ipc
