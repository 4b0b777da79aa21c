// Each network's signs, a header's presence or a word in its value, tried in
// order; the first that holds names the network.

#include "engine/server/cdn.h"

#include <array>
#include <string>

#include "engine/http/header_text.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

struct CdnSign {
    std::string_view header;
    std::string_view contains;  // lower case; empty: the header's presence is enough
    std::string_view network;
};

constexpr std::array<CdnSign, 17> cdn_signs{{
    {"cf-ray", "", "Cloudflare"},
    {"server", "cloudflare", "Cloudflare"},
    {"x-amz-cf-id", "", "Amazon CloudFront"},
    {"via", "cloudfront", "Amazon CloudFront"},
    {"x-served-by", "cache-", "Fastly"},
    {"x-fastly-request-id", "", "Fastly"},
    {"server", "akamai", "Akamai"},
    {"x-akamai-transformed", "", "Akamai"},
    {"akamai-grn", "", "Akamai"},
    {"x-azure-ref", "", "Azure Front Door"},
    {"x-msedge-ref", "", "Azure Front Door"},
    {"x-goog-generation", "", "Google"},
    {"server", "gws", "Google"},
    {"via", "google", "Google"},
    {"x-bunny-cache", "", "Bunny CDN"},
    {"server", "bunnycdn", "Bunny CDN"},
    {"cdn-requestid", "", "Bunny CDN"},
}};

bool holds(const CdnSign& sign, const HeaderList& headers) {
    if (sign.contains.empty()) return headers.contains(sign.header);
    const auto value = header_str(headers, sign.header);
    return value && ascii_lower(*value).find(sign.contains) != std::string::npos;
}

}  // namespace

std::optional<std::string_view> recognise_cdn(const HeaderList& headers) {
    for (const auto& sign : cdn_signs)
        if (holds(sign, headers)) return sign.network;
    return std::nullopt;
}

}  // namespace harvel::engine
