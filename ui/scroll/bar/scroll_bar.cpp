/*
 * Runs one scroll bar for a frame: it reads the pointer, changes the caller's offset, then paints
 * the bar at the new offset. Input is matched against the layout of the offset passed in, and the
 * layout is worked out again for painting once the offset has been clamped. BarAxes lets one set
 * of code serve vertical, horizontal and mirrored bars, by turning points into distances along the
 * bar and distances back into rectangles. The one thing kept between frames is where the thumb was
 * grabbed, stored under a child of the bar's id.
 */
#include "ui/scroll/bar/scroll_bar.h"

#include <optional>

#include "ui/buttons/push/auto_repeat.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/widget_ui.h"
#include "ui/scroll/bar/bar_geometry.h"
#include "ui/scroll/bar/bar_glyphs.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::scroll::winui {
namespace {

using memory::Point;
using memory::Rect;
using theme::Colour;

constexpr std::uint8_t classic_style = 1;  // the theme's "scroll" control: overlay, classic

// The bar's own axes: along it from its start, across it from its left or
// top edge.
struct BarAxes {
    Rect rect;
    bool vertical = true;
    bool reversed = false;  // a horizontal bar in a right-to-left frame

    float length() const { return vertical ? rect.height() : rect.width(); }
    // In a mirrored bar the distance runs from the right edge, so the start of the content is at
    // the right.
    float along(Point p) const { return vertical ? p.y - rect.y0 : reversed ? rect.x1 - p.x : p.x - rect.x0; }
    // [a0, a1) along by [c0, c1) across, where it is seen.
    Rect cells(float a0, float a1, float c0, float c1) const {
        if (vertical) return {rect.x0 + c0, rect.y0 + a0, rect.x0 + c1, rect.y0 + a1};
        // The ends change places to keep x0 below x1: on a bar from 0 to 100, the first point
        // along is 99 to 100.
        if (reversed) return {rect.x1 - a1, rect.y0 + c0, rect.x1 - a0, rect.y0 + c1};
        return {rect.x0 + a0, rect.y0 + c0, rect.x0 + a1, rect.y0 + c1};
    }
};

struct PartColours {
    std::optional<BarPart> pressed;
    std::optional<BarPart> hovered;
    const theme::Palette& palette;

    Colour of(BarPart part) const {
        // Pressed is tested first and so wins over hovered. An empty optional equals no part,
        // which leaves the plain colour.
        if (pressed == part) return palette.scroll_thumb_pressed;
        if (hovered == part) return palette.scroll_thumb_hot;
        return palette.scroll_thumb;
    }
};

void paint_cell(memory::WidgetUi& ui, const BarAxes& axes, float along, float across, Colour colour,
                float coverage) {
    if (coverage <= 0) return;
    widgets::paint_box(ui.painter(), axes.cells(along, along + 1, across, across + 1), at_coverage(colour, coverage));
}

// Arrow glyphs span 5 … 12 across; row r of the first lies at `first_row`
// + r from the start (its tip towards the start), the second's at
// length − 6 − r.
void paint_arrows(memory::WidgetUi& ui, const BarAxes& axes, const PartColours& colours) {
    const float first_row = axes.vertical ? 6 : 5;
    const ArrowGlyph& glyph = arrow_glyph();
    for (std::size_t r = 0; r < glyph.size(); ++r) {
        for (std::size_t c = 0; c < glyph[r].size(); ++c) {
            const float coverage = coverage_of(glyph[r][c]);
            const float across = 5 + static_cast<float>(c);
            const float row = static_cast<float>(r);
            paint_cell(ui, axes, first_row + row, across, colours.of(BarPart::first_arrow), coverage);
            // Counts back from the far end, so the second arrow is the first one turned round: on
            // a bar 200 long its tip is at 194 and its last row at 189.
            paint_cell(ui, axes, axes.length() - 6 - row, across, colours.of(BarPart::second_arrow), coverage);
        }
    }
}

void paint_classic_thumb(memory::WidgetUi& ui, const BarAxes& axes, const BarGeometry& bar, Colour colour) {
    // Covers 13 of the 17 points across, leaving 2 of track on each side.
    widgets::paint_box(ui.painter(), axes.cells(bar.thumb_start, bar.thumb_start + bar.thumb, 2, 15), colour);
}

// 6 points across (6 … 11): a cap at each end, filled between.
void paint_pill(memory::WidgetUi& ui, const BarAxes& axes, const BarGeometry& bar, Colour colour) {
    const float first = bar.thumb_start;
    // The last point the thumb covers, not the one past it, so that paint_cell can count inwards
    // from it.
    const float last = bar.thumb_start + bar.thumb - 1;
    const ThumbCap& cap = thumb_cap();
    for (std::size_t n = 0; n < cap.size(); ++n) {
        for (std::size_t c = 0; c < cap[n].size(); ++c) {
            const float coverage = coverage_of(cap[n][c]);
            const float across = 6 + static_cast<float>(c);
            paint_cell(ui, axes, first + static_cast<float>(n), across, colour, coverage);
            paint_cell(ui, axes, last - static_cast<float>(n), across, colour, coverage);
        }
    }
    // The caps take four points at each end, so a fill needs a thumb of 9 or more. A thumb of 24
    // starting at 17 has its last point at 40 and is filled from 21 up to 37, which is 16 points
    // between two caps of 4.
    if (last - 4 >= first + 4) widgets::paint_box(ui.painter(), axes.cells(first + 4, last - 3, 6, 12), colour);
}

// 2 points across (8 … 9) along the thumb, its four end pixels lighter.
void paint_thin_line(memory::WidgetUi& ui, const BarAxes& axes, const BarGeometry& bar, Colour colour) {
    const float first = bar.thumb_start;
    const float last = bar.thumb_start + bar.thumb - 1;
    if (last - 1 >= first + 1) widgets::paint_box(ui.painter(), axes.cells(first + 1, last, 8, 10), colour);
    for (const float row : {first, last}) {
        for (const float across : {8.0f, 9.0f}) paint_cell(ui, axes, row, across, colour, thin_end_coverage);
        // A thumb one point long has the same point at both ends; stopping here keeps the lighter
        // colour from being laid over itself.
        if (last == first) break;
    }
}

void paint_bar(memory::WidgetUi& ui, const BarAxes& axes, const BarGeometry& bar, const PartColours& colours,
               bool whole) {
    widgets::paint_box(ui.painter(), axes.rect, colours.palette.scroll_track);
    // Happens when the bar is no longer than its two arrow zones, 34 points. The arrows are left
    // out as well.
    if (bar.thumb <= 0) return;  // no room for a thumb: the track alone
    if (!whole) {
        paint_thin_line(ui, axes, bar, colours.palette.scroll_thumb);
        return;
    }
    if (theme::current().controls.scroll == classic_style) {
        paint_classic_thumb(ui, axes, bar, colours.of(BarPart::thumb));
    } else {
        paint_pill(ui, axes, bar, colours.of(BarPart::thumb));
    }
    paint_arrows(ui, axes, colours);
}

}  // namespace

bool scroll_bar_core(memory::WidgetUi& ui, memory::UiId id, const memory::Rect& rect, bool vertical, float content,
                     float visible, float step, float& offset) {
    // Kept from before any change, so the result is also true when clamping alone moved the
    // offset, for instance after the content became shorter.
    const float given = offset;
    const BarAxes axes{.rect = rect, .vertical = vertical, .reversed = !vertical && widgets::mirror_span()};
    const memory::Response response = memory::interact(ui, id, rect, memory::Sense::click_drag);
    const memory::UiId grab_id = memory::child_id(id, "grab");
    const BarGeometry before = bar_geometry(axes.length(), content, visible, offset);

    if (!response.held) {
        // Letting go ends the drag. Without this the old grab would still move the thumb at the
        // next press, even one on an arrow.
        ui.store().remove<memory::Number>(grab_id);
    } else if (response.pressed) {
        // The place of the press is preferred, since the pointer may have moved on within the same
        // frame and no longer be over the thumb.
        const std::optional<Point> at = ui.memory().hits.press_position ? ui.memory().hits.press_position
                                                                         : response.pointer;
        if (at && bar_part_at(before, axes.along(*at)) == BarPart::thumb) {
            // Stores how far into the thumb it was taken, so the thumb keeps that point under the
            // pointer and does not jump to it. This is stored just in the frame of the press, so a
            // press that began on the track does not become a drag on reaching the thumb.
            ui.store().put(grab_id, memory::Number{axes.along(*at) - before.thumb_start});
        }
    }
    const std::optional<memory::Number> grab = ui.store().get<memory::Number>(grab_id);
    if (grab) {
        // A thumb that fills the track has nowhere to go, and the division below would be by zero.
        if (response.pointer && before.track > before.thumb) {
            // Undoes the placing in bar_geometry. With track 100, thumb 25, max_offset 300 and a
            // grab 10 into the thumb, a pointer at 52 gives (52 - 10 - 17) / 75 * 300 = 100.
            offset = (axes.along(*response.pointer) - grab->value - arrow_zone) / (before.track - before.thumb) *
                     before.max_offset;
        }
    } else if (buttons::winui::auto_repeat(ui, response) && response.pointer) {
        switch (bar_part_at(before, axes.along(*response.pointer))) {
        case BarPart::first_arrow: offset -= step; break;
        case BarPart::second_arrow: offset += step; break;
        case BarPart::track_before: offset -= visible; break;
        case BarPart::track_after: offset += visible; break;
        // Paging by holding the track stops here, once the thumb has come under the pointer.
        case BarPart::thumb: break;
        }
    }
    // Drags past the ends and steps beyond the range are both cut here, so the cases above need no
    // checks of their own.
    offset = clamp_offset(offset, content, visible);

    const BarGeometry bar = bar_geometry(axes.length(), content, visible, offset);
    const bool dragged = grab.has_value();
    PartColours colours{.pressed = std::nullopt, .hovered = std::nullopt, .palette = theme::active_palette()};
    if (dragged) {
        // A dragged thumb keeps its pressed colour even when the pointer has slid off it.
        colours.pressed = BarPart::thumb;
    } else if (response.held && response.pointer) {
        colours.pressed = bar_part_at(bar, axes.along(*response.pointer));
    } else if (response.hovered && response.pointer) {
        colours.hovered = bar_part_at(bar, axes.along(*response.pointer));
    }
    // The classic style shows the whole bar at all times. The other look is a thin line until the
    // pointer is over the bar, and stays whole through a drag that leaves it.
    const bool whole = theme::current().controls.scroll == classic_style || response.hovered || dragged;
    paint_bar(ui, axes, bar, colours, whole);
    return offset != given;
}

void scroll_corner(memory::WidgetUi& ui, float x, float y) {
    // x is given in left-to-right terms, and in a mirrored frame the square moves to the other
    // side along with the bars.
    const float x0 = widgets::mirrored_span_start(x, bar_thickness);
    widgets::paint_box(ui.painter(), Rect{x0, y, x0 + bar_thickness, y + bar_thickness},
                       theme::active_palette().scroll_corner);
}

}  // namespace harvel::ui::scroll::winui
