#pragma once
// The interface zoom: the setting `interface_size` (percent) is used as the
// nearest of eight steps, and QRV_ZOOM, when in force, wins over it. A
// window's pixels per point are its content scale times this zoom.

#include <cstdint>
#include <optional>

#include "model/settings/interface_steps.h"

namespace harvel::ui::host {

using model::interface_steps;
// The step nearest to `percent`; of two equally near, the smaller.
inline std::uint16_t nearest_step(std::uint32_t percent) { return model::nearest_interface_step(percent); }
// The step a zoom factor stands on (1.3 gives 125, 1.38 gives 150).
using model::step_of_zoom;

// The override when given, else the nearest step as a factor (1.25 for 125).
double interface_scale(std::uint32_t percent, std::optional<double> override_zoom);
// The same with this process's QRV_ZOOM.
double interface_scale(std::uint32_t percent);

}  // namespace harvel::ui::host
