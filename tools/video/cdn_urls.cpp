/*
 * Searches a JSON tree for media addresses on CDN hosts, keeping one per host, and builds the
 * names of sibling hosts from an address's "mn" list. The two drop functions then edit a format
 * list in place, and both leave a value that isn't an array untouched.
 */
#include "tools/video/cdn_urls.h"

#include <algorithm>

#include "i18n/text_pieces.h"
#include "tools/query_pairs.h"

namespace harvel::tools {
namespace {

void consider_address(const std::string& text, CdnUrls& urls, std::string_view suffix) {
    auto url = engine::Url::parse(text);
    // The host must be longer than the suffix, so something has to stand before it.
    if (!url || url->host().size() <= suffix.size() || !url->host().ends_with(suffix)) return;
    // Only accepted addresses are in the map, so a host first met without "mn" can still be added
    // by a later address.
    if (urls.contains(url->host())) return;
    const auto pairs = query_pairs(*url);
    if (std::ranges::none_of(pairs, [](const engine::FormPair& p) { return p.first == "mn"; })) return;
    // Copied out first, because the address that owns the host is moved in the same call.
    std::string host = url->host();
    urls.emplace(std::move(host), std::move(*url));
}

}  // namespace

void collect_cdn_urls(const nlohmann::json& value, CdnUrls& urls, std::string_view suffix) {
    if (value.is_string()) {
        consider_address(value.get_ref<const std::string&>(), urls, suffix);
    } else if (value.is_array() || value.is_object()) {
        // nlohmann's objects keep their members ordered by name.
        for (const auto& element : value) collect_cdn_urls(element, urls, suffix);
    }
}

// With head "rr1", current "a", tail "x.com" and mn "a, b", the result is "rr1---b.x.com". Blank
// names are skipped; a name listed twice comes out twice.
std::vector<std::string> cdn_host_variants(std::string_view head, std::string_view current, std::string_view tail,
                                           std::string_view mn) {
    std::vector<std::string> hosts;
    for (std::string_view rest = mn;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = i18n::trim_unicode_space(rest.substr(0, comma));
        if (!name.empty() && name != current) {
            hosts.push_back(std::string(head) + "---" + std::string(name) + "." + std::string(tail));
        }
        // The last name has no comma after it and was handled above, so the loop ends here.
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return hosts;
}

void drop_hls_formats(nlohmann::json& formats) {
    if (!formats.is_array()) return;
    auto& list = formats.get_ref<nlohmann::json::array_t&>();
    std::erase_if(list, [](const nlohmann::json& f) {
        // Entries that aren't objects, or have no "protocol" text, are kept.
        if (!f.is_object()) return false;
        const auto protocol = f.find("protocol");
        return protocol != f.end() && protocol->is_string() &&
               protocol->get_ref<const std::string&>().starts_with("m3u8");
    });
}

void drop_formats_at(nlohmann::json& formats, const std::set<std::size_t>& positions) {
    if (!formats.is_array() || positions.empty()) return;
    auto& list = formats.get_ref<nlohmann::json::array_t&>();
    // Building a second list keeps every index that of the original, which erasing one by one
    // would shift. Positions past the end have no effect.
    nlohmann::json::array_t kept;
    kept.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!positions.contains(i)) kept.push_back(std::move(list[i]));
    }
    list = std::move(kept);
}

}  // namespace harvel::tools
