/*
 * Snaps a percent to its step and passes it on as a factor of 1.
 */
#include "app/frame/interface_size.h"

#include "model/settings/interface_steps.h"

namespace harvel::app::frame {

void set_interface_size(FrameContext& context, std::uint32_t percent) {
    context.set_zoom(model::nearest_interface_step(percent) / 100.0);
}

}  // namespace harvel::app::frame
