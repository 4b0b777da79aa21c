#pragma once
// A 64-bit digest of everything a frame's draw data puts on the screen:
// its vertices, indices and commands (clip, texture, ranges) with the
// framebuffer's size and the clear colour. Two frames with one digest
// paint the same pixels from the same textures, so the second need not be
// drawn at all; that keeps an idle window from rasterising once a second.

#include <cstdint>

#include "ui/host/render/gl_renderer.h"

struct ImDrawData;

namespace harvel::ui::host {

std::uint64_t draw_fingerprint(const ImDrawData* data, int framebuffer_width, int framebuffer_height,
                               const ClearColour& clear);

}  // namespace harvel::ui::host
