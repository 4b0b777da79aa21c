#pragma once
// The interface zoom: the setting `interface_size` (percent) is used as the
// nearest of eight steps, and QRV_ZOOM, when in force, wins over it. A
// window's pixels per point are its content scale times this zoom.

#include <array>
#include <cstdint>
#include <optional>

namespace harvel::ui::host {

inline constexpr std::array<std::uint16_t, 8> interface_steps{100, 110, 115, 120, 125, 150, 175, 200};

// The step nearest to `percent`; of two equally near, the smaller.
std::uint16_t nearest_step(std::uint32_t percent);

// The override when given, else the nearest step as a factor (1.25 for 125).
double interface_scale(std::uint32_t percent, std::optional<double> override_zoom);
// The same with this process's QRV_ZOOM.
double interface_scale(std::uint32_t percent);

}  // namespace harvel::ui::host
