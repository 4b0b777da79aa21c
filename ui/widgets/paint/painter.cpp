/*
 * Turns primitives into ImGui draw list geometry. Rectangles and clips are snapped to physical
 * pixels first, while meshes, lines, polylines, convex shapes and circles keep their coordinates.
 * A primitive notes itself in the record before drawing; one built from others passes them a
 * painter without a record, so it appears once. Later calls paint over earlier ones.
 */
#include "ui/widgets/paint/painter.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>  // the draw list's shared data: its white-pixel texture coordinate

#include "i18n/ui_locale.h"
#include "ui/text/fit_audit.h"

namespace harvel::ui::widgets {
namespace {

ImVec2 to_imvec(Point p) { return ImVec2(p.x, p.y); }

// Each edge is snapped alone, so boxes that share an edge still meet exactly; the width may change
// by a pixel instead.
Rect snapped(const Rect& rect, float ppp) {
    return {snap_to_pixel(rect.x0, ppp), snap_to_pixel(rect.y0, ppp), snap_to_pixel(rect.x1, ppp),
            snap_to_pixel(rect.y1, ppp)};
}

// A stroke width on whole physical pixels, at least one.
float snapped_width(float width, float ppp) { return std::max(std::round(width * ppp), 1.0f) / ppp; }

// Needs at least one point; the callers return early on shorter lists.
Rect bounds_of(std::span<const Point> points) {
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    }
    return r;
}

}  // namespace

// Does not stop at the middle: a `by` over half the width or height gives an inverted rectangle,
// and a negative one grows it.
Rect shrink(const Rect& rect, float by) { return {rect.x0 + by, rect.y0 + by, rect.x1 - by, rect.y1 - by}; }

void Painter::note(std::string_view kind, const Rect& rect, Colour colour, std::string text) const {
    // The item keeps `kind` as a view, so its characters must outlive the record; string literals
    // do.
    if (record) record->push_back({kind, rect, colour, std::move(text)});
}

void Painter::note_control_box(const Rect& rect, bool button) const {
    if (window == 0) return;
    text::FitAudit& audit = text::FitAudit::process();
    if (audit.active()) audit.record_box(i18n::ui_language(), window, frame, {rect.x0, rect.y0, rect.x1, rect.y1}, button);
}

// At 1.25 pixels per point, 8.3 is 10.375 pixels, which rounds to 10 and returns as 8 points.
float snap_to_pixel(float v, float pixels_per_point) { return std::round(v * pixels_per_point) / pixels_per_point; }

float whole_radius(float radius) {
    // Also catches NaN. A radius under one half passes here but rounds to 0 below, and so counts
    // as square.
    if (!(radius > 0)) return 0;
    return std::min(std::round(radius), 255.0f);
}

void paint_raw_box(const Painter& painter, const Rect& rect, Colour colour) {
    // An inverted box (a bottom line inset past a narrow field's middle)
    // covers nothing rather than its mirror image.
    if (rect.x0 > rect.x1 || rect.y0 > rect.y1) return;
    const float ppp = painter.pixels_per_point;
    Rect box = snapped(rect, ppp);
    // A thin box can snap to nothing: 10.1 to 10.4 at one pixel per point becomes 10 to 10, and is
    // widened to 11. A box that had no width to begin with stays empty.
    if (rect.x0 < rect.x1) box.x1 = std::max(box.x1, box.x0 + 1 / ppp);
    if (rect.y0 < rect.y1) box.y1 = std::max(box.y1, box.y0 + 1 / ppp);
    painter.note("box", box, colour);
    const MeshVertex corners[] = {
        {box.x0, box.y0, colour}, {box.x1, box.y0, colour}, {box.x0, box.y1, colour}, {box.x1, box.y1, colour}};
    static constexpr std::uint16_t triangles[] = {0, 1, 2, 2, 1, 3};
    // The box is noted already, so the mesh gets a painter without a record.
    paint_mesh(Painter{painter.list, ppp, nullptr}, corners, triangles);
}

void paint_mesh(const Painter& painter, std::span<const MeshVertex> vertices,
                std::span<const std::uint16_t> indices) {
    if (vertices.empty() || indices.empty()) return;
    if (painter.record) {
        Rect r{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
        for (const MeshVertex& v : vertices) {
            r.x0 = std::min(r.x0, v.x), r.y0 = std::min(r.y0, v.y);
            r.x1 = std::max(r.x1, v.x), r.y1 = std::max(r.y1, v.y);
        }
        painter.note("mesh", r, vertices[0].colour);
    }
    ImDrawList& list = *painter.list;
    // Reserves the exact counts written below, because the PrimWrite calls do not grow the
    // buffers.
    list.PrimReserve(static_cast<int>(indices.size()), static_cast<int>(vertices.size()));
    // Read after the reserve, which may start a new vertex offset and reset this index, and before
    // the vertex writes, which advance it.
    const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    // Sampling the font texture's white pixel leaves the vertex colour unchanged.
    const ImVec2 uv = list._Data->TexUvWhitePixel;
    for (const MeshVertex& v : vertices) list.PrimWriteVtx(ImVec2(v.x, v.y), uv, v.colour);
    for (std::uint16_t i : indices) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

void fill_rect(const Painter& painter, const Rect& rect, Colour colour, float radius) {
    const float r = whole_radius(radius);
    // Square fills are recorded as "box", rounded ones as "fill".
    if (r == 0) {
        paint_raw_box(painter, rect, colour);
        return;
    }
    const Rect box = snapped(rect, painter.pixels_per_point);
    painter.note("fill", box, colour);
    painter.list->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), colour, r);
}

void stroke_rect(const Painter& painter, const Rect& rect, float width, Colour colour, float radius) {
    if (!(width > 0)) return;
    const float ppp = painter.pixels_per_point;
    const float r = whole_radius(radius);
    const Rect box = snapped(rect, ppp);
    const float w = snapped_width(width, ppp);
    painter.note("stroke", box, colour);
    // Keeps the four boxes below out of the record, where the outline stands as one "stroke".
    const Painter quiet{painter.list, ppp, nullptr};
    if (r == 0) {
        paint_raw_box(quiet, {box.x0, box.y0, box.x1, box.y0 + w}, colour);
        paint_raw_box(quiet, {box.x0, box.y1 - w, box.x1, box.y1}, colour);
        // The sides run only between the top and bottom strips, so a translucent colour is not
        // blended twice in the corners. For 10 to 30 with a width of 2, they span 12 to 28.
        paint_raw_box(quiet, {box.x0, box.y0 + w, box.x0 + w, box.y1 - w}, colour);
        paint_raw_box(quiet, {box.x1 - w, box.y0 + w, box.x1, box.y1 - w}, colour);
        return;
    }
    // ImGui centres a stroke on its path: the path runs half a width inside.
    const float half = w / 2;
    // The path's radius shrinks by the same half width, so the outer edge keeps radius r: 4 with a
    // width of 2 gives a path radius of 3.
    painter.list->PathRect(ImVec2(box.x0 + half, box.y0 + half), ImVec2(box.x1 - half, box.y1 - half),
                           std::max(r - half, 0.0f));
    // Also clears the path, leaving the list ready for the next one.
    painter.list->PathStroke(colour, ImDrawFlags_Closed, w);
}

void paint_polyline(const Painter& painter, std::span<const Point> points, float width, Colour colour) {
    if (points.size() < 2) return;
    painter.note("polyline", bounds_of(points), colour);
    std::vector<ImVec2> path;
    path.reserve(points.size());
    for (const Point& p : points) path.push_back(to_imvec(p));
    painter.list->AddPolyline(path.data(), static_cast<int>(path.size()), colour, ImDrawFlags_None, width);
}

void fill_convex(const Painter& painter, std::span<const Point> points, Colour colour) {
    // Fewer than three points enclose no area, and bounds_of needs at least one.
    if (points.size() < 3) return;
    painter.note("convex", bounds_of(points), colour);
    std::vector<ImVec2> path;
    path.reserve(points.size());
    for (const Point& p : points) path.push_back(to_imvec(p));
    painter.list->AddConvexPolyFilled(path.data(), static_cast<int>(path.size()), colour);
}

void fill_circle(const Painter& painter, Point centre, float radius, Colour colour) {
    painter.note("circle", {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}, colour);
    painter.list->AddCircleFilled(to_imvec(centre), radius, colour);
}

void stroke_circle(const Painter& painter, Point centre, float radius, float width, Colour colour) {
    painter.note("ring", {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}, colour);
    // Zero segments lets ImGui choose the count from the radius. The noted bounds follow the
    // radius, so the stroke reaches half its width past them.
    painter.list->AddCircle(to_imvec(centre), radius, colour, 0, width);
}

void paint_line(const Painter& painter, Point from, Point to, float width, Colour colour) {
    // The ends may come in any order, so the noted rectangle is sorted; it leaves out the line's
    // width.
    painter.note("line", {std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                          std::max(from.y, to.y)},
                 colour);
    painter.list->AddLine(to_imvec(from), to_imvec(to), colour, width);
}

void with_clip(const Painter& painter, const Rect& clip, const std::function<void()>& paint) {
    const Rect box = snapped(clip, painter.pixels_per_point);
    // The last argument intersects with the clip already in force, so nested clips can only
    // narrow.
    painter.list->PushClipRect(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), true);
    // Popping in a destructor keeps the clip stack balanced even if `paint` throws.
    struct Pop {
        ImDrawList* list;
        ~Pop() { list->PopClipRect(); }
    } pop{painter.list};
    paint();
}

}  // namespace harvel::ui::widgets
