#pragma once
// The interface sizes the setting `interface_size` takes (percent): the
// window uses the nearest of eight steps, and a window whose scale moved
// stores the step nearest to its new zoom.

#include <array>
#include <cstdint>

namespace harvel::model {

inline constexpr std::array<std::uint16_t, 8> interface_steps{100, 110, 115, 120, 125, 150, 175, 200};

// The step nearest to `percent`; of two equally near, the smaller.
constexpr std::uint16_t nearest_interface_step(std::uint32_t percent) {
    std::uint16_t best = interface_steps.front();
    auto distance = [percent](std::uint16_t step) { return percent > step ? percent - step : step - percent; };
    // Steps rise, so a later step wins only when strictly nearer.
    for (const std::uint16_t step : interface_steps) {
        if (distance(step) < distance(best)) best = step;
    }
    return best;
}

// The step of a zoom factor: the factor as a percent (rounded, kept to
// 0..1000 first so a wild factor cannot overflow) put on its nearest step.
constexpr std::uint16_t step_of_zoom(float zoom) {
    float percent = zoom * 100.0f;
    if (!(percent > 0.0f)) percent = 0.0f;  // also a NaN
    if (percent > 1000.0f) percent = 1000.0f;
    return nearest_interface_step(static_cast<std::uint32_t>(percent + 0.5f));
}

}  // namespace harvel::model
