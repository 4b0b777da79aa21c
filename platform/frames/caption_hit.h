#pragma once
// Where a press on a window that draws its own caption lands: a drawn
// control (the window's own), the program's icon (the window menu), the
// caption band (moving the window), or one of the resize edges a sizable
// window keeps inside its client area. The caption's drawing code gives
// the rectangles each frame; this decides without a display, so the
// rules are tested as tables.

#include <cstdint>
#include <optional>
#include <vector>

namespace harvel::platform::win32 {

// Half-open, in client pixels: left <= x < right, top <= y < bottom.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool contains(std::int32_t x, std::int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
    bool operator==(const PixelRect&) const = default;
};

// What the caption's drawing leaves for the hit test.
struct CaptionLayout {
    std::vector<PixelRect> interactive;      // menu bar, caption buttons
    std::optional<std::size_t> max_button;   // index into `interactive`
    PixelRect system_icon;
    std::int32_t caption_height = 0;

    bool operator==(const CaptionLayout&) const = default;
};

enum class HitCode : std::uint8_t {
    client,
    caption,
    system_menu,
    max_button,
    left,
    right,
    top,
    bottom,
    top_left,
    top_right,
    bottom_left,
    bottom_right,
};

// Interactive rectangles first, then the icon, then the caption band.
HitCode caption_hit_test(std::int32_t x, std::int32_t y, const CaptionLayout& layout);

// The window around the layout: its client size, the edge band a sizable
// window resizes from (pixels), and whether it may be sized now.
struct FrameGeometry {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t edge = 0;
    bool resizable = false;
    bool maximised = false;
};

// The edges of a sizable, not maximised window come first (they stand
// where Windows keeps its resize frame), then the drawn maximise button of
// a sizable window, then `caption_hit_test`. No layout: client.
HitCode frame_hit_test(std::int32_t x, std::int32_t y, const CaptionLayout* layout, const FrameGeometry& geometry);

bool is_edge(HitCode code);

}  // namespace harvel::platform::win32
