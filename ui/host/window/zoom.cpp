#include "ui/host/window/zoom.h"

#include "app/made/process_values.h"

namespace harvel::ui::host {

double interface_scale(std::uint32_t percent, std::optional<double> override_zoom) {
    if (override_zoom) return *override_zoom;
    return nearest_step(percent) / 100.0;
}

double interface_scale(std::uint32_t percent) { return interface_scale(percent, app::zoom_override()); }

}  // namespace harvel::ui::host
