#pragma once
// A renderer that draws on the CPU (Mesa's llvmpipe) takes several
// megabytes of scratch memory from the C library for each frame and gives
// it back at the frame's end. The library then trims the heap's top, so
// every frame touches fresh pages, and the kernel's faults for them were
// most of a still frame's time at 1600 x 1000. With such a renderer the top
// keeps a pad of its pages instead; a card's driver leaves the heap as it
// is.

#include <string_view>

namespace harvel::ui::host {

void keep_heap_for_cpu_renderer(std::string_view gl_renderer);

}  // namespace harvel::ui::host
