// The per-service table, in the order of the kinds.

#include "debrid/services.h"

namespace harvel::debrid {

namespace {

constexpr std::array<ServiceTraits, service_count> traits{{
    {true, 120, "real-debrid.com", "https://real-debrid.com/apitoken", true},
    {true, 300, "alldebrid.com", "https://alldebrid.com/apikeys/"},
    {true, 60, "premiumize.me", "https://www.premiumize.me/account"},
    {true, 120, "torbox.app", "https://torbox.app/settings"},
    {false, 60, "mega-debrid.eu", "https://www.mega-debrid.eu/index.php?page=profil"},
}};

constexpr BaseTexts bases{
    .realdebrid_rest = "https://api.real-debrid.com/rest/1.0/",
    .realdebrid_oauth = "https://api.real-debrid.com/oauth/v2/",
    .alldebrid = "https://api.alldebrid.com/",
    .premiumize = "https://www.premiumize.me/api/",
    .torbox = "https://api.torbox.app/v1/api/",
    .megadebrid = "https://www.mega-debrid.eu/api.php",
};

}  // namespace

const ServiceTraits& service_traits(ServiceKind kind) { return traits[static_cast<std::size_t>(kind)]; }

const BaseTexts& base_texts() { return bases; }

}  // namespace harvel::debrid
