#include "ui/host/window/zoom.h"

#include "app/made/process_values.h"

namespace harvel::ui::host {

std::uint16_t nearest_step(std::uint32_t percent) {
    std::uint16_t best = interface_steps.front();
    auto distance = [percent](std::uint16_t step) {
        return percent > step ? percent - step : step - percent;
    };
    // Steps rise, so a later step wins only when strictly nearer.
    for (const std::uint16_t step : interface_steps) {
        if (distance(step) < distance(best)) best = step;
    }
    return best;
}

double interface_scale(std::uint32_t percent, std::optional<double> override_zoom) {
    if (override_zoom) return *override_zoom;
    return nearest_step(percent) / 100.0;
}

double interface_scale(std::uint32_t percent) { return interface_scale(percent, app::zoom_override()); }

}  // namespace harvel::ui::host
