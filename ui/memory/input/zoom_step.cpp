#include "ui/memory/input/zoom_step.h"

#include <algorithm>

#include "ui/host/window/zoom.h"

namespace harvel::ui::memory {

std::uint16_t zoom_step(std::uint16_t percent, bool up) {
    const auto& steps = host::interface_steps;
    const std::uint16_t nearest = host::nearest_step(percent);
    const auto at = static_cast<std::size_t>(std::find(steps.begin(), steps.end(), nearest) - steps.begin());
    if (up) return steps[std::min(at + 1, steps.size() - 1)];
    return steps[at == 0 ? 0 : at - 1];
}

}  // namespace harvel::ui::memory
