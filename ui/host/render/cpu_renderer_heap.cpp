#include "ui/host/render/cpu_renderer_heap.h"

#include <malloc.h>

#include "ui/host/renderer/adapter_check.h"

namespace harvel::ui::host {
namespace {

// About a frame's scratch memory at 1600 x 1000.
constexpr int cpu_renderer_top_pad = 16 << 20;

}  // namespace

void keep_heap_for_cpu_renderer(std::string_view gl_renderer) {
    if (is_cpu_renderer(gl_renderer)) mallopt(M_TOP_PAD, cpu_renderer_top_pad);
}

}  // namespace harvel::ui::host
