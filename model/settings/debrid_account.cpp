#include "model/settings/debrid_account.h"

#include "model/secrets/settings_for_save.h"

namespace harvel::model {

std::string_view service_display_name(ServiceKind service) {
    return secrets::service_display_names[static_cast<std::size_t>(service)];
}

}  // namespace harvel::model
