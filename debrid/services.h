#pragma once
// What the program knows of each premium-link service, indexed by its
// kind: whether it takes torrents, how many requests a minute it allows,
// and its addresses (API bases, the web domain its sign-in pages lie under,
// the page that shows a user's token). The addresses are those of each
// service's public API documentation; only their paths are fixed.

#include <array>
#include <cstdint>
#include <string_view>

#include "model/settings/debrid_account.h"

namespace harvel::debrid {

using model::ServiceKind;

inline constexpr std::size_t service_count = 5;

inline constexpr std::array<ServiceKind, service_count> all_services{
    ServiceKind::RealDebrid, ServiceKind::AllDebrid, ServiceKind::Premiumize, ServiceKind::TorBox,
    ServiceKind::MegaDebrid};

struct ServiceTraits {
    bool takes_torrents = false;
    // The sliding window of requests that pacing allows per 60 seconds.
    std::uint16_t requests_per_minute = 0;
    // The registered domain of the service's own site, under which its
    // sign-in pages lie.
    std::string_view web_domain;
    // Where a signed-in user finds the token the program asks for.
    std::string_view token_page;
    // Whether a too-many-requests failure its answer names pauses it, not
    // only a 429.
    bool paces_on_answer = false;
};

const ServiceTraits& service_traits(ServiceKind kind);

// The six API base addresses, as texts.
struct BaseTexts {
    std::string_view realdebrid_rest;   // path ends in "/rest/1.0/"
    std::string_view realdebrid_oauth;  // the same host, path ends in "/oauth/v2/"
    std::string_view alldebrid;         // path "/"
    std::string_view premiumize;        // path "/api/"
    std::string_view torbox;            // path "/v1/api/"
    std::string_view megadebrid;        // path ends in "/api.php"
};

const BaseTexts& base_texts();

}  // namespace harvel::debrid
