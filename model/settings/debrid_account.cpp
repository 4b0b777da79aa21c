/*
 * Gives a premium-link service the name shown for it.
 */
#include "model/settings/debrid_account.h"

namespace harvel::model {

std::string_view service_display_name(ServiceKind service) {
    static constexpr std::string_view names[] = {"Real-Debrid", "AllDebrid", "Premiumize", "TorBox", "Mega-Debrid"};
    // The enumerator is the index: MegaDebrid, 4, gives "Mega-Debrid".
    return names[static_cast<std::size_t>(service)];
}

}  // namespace harvel::model
