#pragma once
// What the Server row says of a download's server, apart from drawing:
// the place (a country with its flag, this computer, the local network,
// through a proxy, unknown), the reach word and text of the round trip,
// and the hover's lines. Addresses are classified by their bytes; the
// country comes from the carried location database.

#include <cstdint>
#include <optional>
#include <string>

#include "model/geo/geo_address.h"
#include "model/records/row_parts.h"

namespace harvel::ui::whereis {

enum class PlaceIcon { none, computer, network };

// "computer" or "network-workgroup"; empty for none.
std::string_view icon_name(PlaceIcon icon);

// An address the database has no country for: this computer (127/8, ::1,
// ::ffff:127.x), the local network (IPv4 private and link-local ranges,
// fe80::/10, fc00::/7) or neither.
PlaceIcon address_class(const model::geo::IpAddress& address);

struct Place {
    bool loading = false;  // the database loads: "..." for now
    std::string text;
    PlaceIcon icon = PlaceIcon::none;
    std::optional<std::uint8_t> flag;  // the country's number, when its cell exists
    bool operator==(const Place&) const = default;
};

// The place of a record; with an address while the database is not ready,
// starts its loading and says loading.
Place place_of(const model::Seen& seen);

enum class Reach { near, medium, far };
Reach reach_for(std::uint32_t ms);

struct ReachText {
    std::string text;  // "about {ms} ms ({reach})", ms at least 1
    Reach reach = Reach::near;
    bool operator==(const ReachText&) const = default;
};
std::optional<ReachText> reach_of(const model::Seen& seen);

// The hover's lines joined with "\n": the address, the delivery network,
// the proxy, the round trip, and always the location data's credit.
std::string hover_text(const model::Seen& seen);

}  // namespace harvel::ui::whereis
