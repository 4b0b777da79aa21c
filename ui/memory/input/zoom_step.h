#pragma once
// One step of the interface zoom over the host's step table: the percent is
// put on its nearest step first (a tie keeps the smaller), then moved one
// step up or down, never past the table's ends.

#include <cstdint>

namespace harvel::ui::memory {

std::uint16_t zoom_step(std::uint16_t percent, bool up);

}  // namespace harvel::ui::memory
