#pragma once
// Whether the context a GLX attempt got is the kind of adapter it wants.
// On GLX the current context is the one adapter there is; Mesa's CPU
// renderers (llvmpipe, softpipe, swrast) are the software adapter, any
// other driver a hardware one. A refusal fails the attempt as NoAdapter,
// so a machine without a working card falls through to the next road.

#include <expected>
#include <string>
#include <string_view>

#include "ui/host/renderer/draw_attempt.h"
#include "ui/host/window/context_road.h"

namespace harvel::ui::host {

// The testing switches the filter reads (off-screen runs only).
struct AdapterSwitches {
    bool no_hardware = false;    // QRV_TEST_NO_HARDWARE
    bool software_card = false;  // QRV_TEST_SOFTWARE_CARD: a CPU renderer passes as hardware
    bool no_software = false;    // QRV_TEST_NO_SOFTWARE
};
AdapterSwitches adapter_switches();

bool is_cpu_renderer(std::string_view gl_renderer);

// "GLX on NAME (driver VERSION)", " [software]" for a CPU adapter.
std::string driver_line(const ContextFacts& adapter);

// The adapter, or "no hardware GLX adapter among [LINE]".
std::expected<void, std::string> choose_adapter(DrawAttempt wanted, const ContextFacts& adapter,
                                                const AdapterSwitches& switches);

}  // namespace harvel::ui::host
