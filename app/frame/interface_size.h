#pragma once
// The interface size a window asks for: the View menu's percent and every
// window's zoom keys put it on its step and make that step the zoom of all
// windows at once. The App's frame update then stores it in the settings.

#include <cstdint>

#include "app/core/frame_context.h"

namespace harvel::app::frame {

// Makes the nearest step of `percent` the zoom; the same zoom again changes
// nothing and asks for no frame.
void set_interface_size(FrameContext& context, std::uint32_t percent);

}  // namespace harvel::app::frame
