#pragma once
// The painter every primitive draws through: the window's ImDrawList, its
// pixels per point, and (in the headless harness) a record of what was
// painted. Underneath the primitives: hard-edged boxes and meshes snapped
// to physical pixels, strokes that lie inside their rectangle, rounded
// fills, polylines, convex fills, circles and a clipped painter. Colours
// are premultiplied, as the theme keeps them.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "ui/theme/colour.h"

namespace harvel::ui::widgets {

using theme::Colour;

// Points, max exclusive.
struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool operator==(const Rect&) const = default;
};

Rect shrink(const Rect& rect, float by);

// One painted primitive as the harness sees it.
struct PaintedItem {
    std::string_view kind;  // "box", "mesh", "fill", "stroke", "polyline", "convex", "circle", "ring", "line", "image", "text"
    Rect rect;
    Colour colour = 0;
    std::string text;
};
using PaintRecord = std::vector<PaintedItem>;

struct Painter {
    ImDrawList* list = nullptr;
    float pixels_per_point = 1;
    PaintRecord* record = nullptr;  // none outside the harness
    // The window and frame the text-fit audit files the painted boxes
    // under, as the window's texts are; window 0: boxes are not audited.
    std::uint64_t window = 0;
    std::uint64_t frame = 0;

    void note(std::string_view kind, const Rect& rect, Colour colour, std::string text = {}) const;
    // A field's or a button's box, for the text-fit audit.
    void note_control_box(const Rect& rect, bool button) const;
};

// An edge on the physical-pixel grid: round(v · p) / p, half away from zero.
float snap_to_pixel(float v, float pixels_per_point);
// A corner radius as fills and strokes take it: whole points, 0 to 255.
float whole_radius(float radius);

// The box with its edges snapped; a box that has width (or height) keeps at
// least one physical pixel of it. Two triangles, no smoothing. An inverted
// box paints nothing.
void paint_raw_box(const Painter& painter, const Rect& rect, Colour colour);

// A coloured triangle mesh added as it is: vertices in points, triangles as
// index triples into them. Not snapped: gradient rows are row-exact.
struct MeshVertex {
    float x = 0, y = 0;
    Colour colour = 0;
};
void paint_mesh(const Painter& painter, std::span<const MeshVertex> vertices,
                std::span<const std::uint16_t> indices);

// Filled with rounded corners (whole-point radius); square ones are boxes.
void fill_rect(const Painter& painter, const Rect& rect, Colour colour, float radius);
// The outline lies inside the rectangle: its outer edge is the rectangle's
// edge and follows the radius. Square outlines are four boxes.
void stroke_rect(const Painter& painter, const Rect& rect, float width, Colour colour, float radius);

struct Point {
    float x = 0, y = 0;
};
void paint_polyline(const Painter& painter, std::span<const Point> points, float width, Colour colour);
// Points in clockwise order on screen (ImGui's fringe goes outward then).
void fill_convex(const Painter& painter, std::span<const Point> points, Colour colour);
void fill_circle(const Painter& painter, Point centre, float radius, Colour colour);
// The circle's outline alone, `width` wide and centred on the radius.
void stroke_circle(const Painter& painter, Point centre, float radius, float width, Colour colour);
void paint_line(const Painter& painter, Point from, Point to, float width, Colour colour);

// Runs `paint` with everything it paints clipped to the rectangle, whose
// edges are snapped so the renderer's scissor cuts on the same pixels.
void with_clip(const Painter& painter, const Rect& clip, const std::function<void()>& paint);

}  // namespace harvel::ui::widgets
