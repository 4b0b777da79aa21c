// Drawing the Server row; see server_line.h.
#include "ui/whereis/server_line.h"

#include <algorithm>

#include "ui/iconset/icon_texture.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"
#include "ui/whereis/flag_atlas.h"
#include "ui/whereis/server_place.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::whereis {
namespace {

using widgets::Rect;

// Points, from the row's left edge and its baseline.
constexpr float glyph_gap = 21;       // from a flag or icon to the text
constexpr float least_place = 30;     // the place keeps at least this much
constexpr float reach_room = 12;      // kept beside the reach text
constexpr float dot_gap = 6, dot_width = 3, dot_after = 5;

// Maps only the start and rebuilds the far edge from the width, so x0 stays left of x1. In a
// right-to-left frame 0..400, a span 10..26 becomes 374..390. Shapes painted directly go through
// this; the label calls take plain left-to-right positions.
Rect mirrored(const Rect& rect) {
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{x0, rect.y0, x0 + rect.width(), rect.y1};
}

// Has no default: `far`, like a value outside the enumerators, reaches the last return and gets
// the far colour.
theme::Colour reach_colour(const theme::Palette& palette, Reach reach) {
    switch (reach) {
        case Reach::near: return palette.reach_near;
        case Reach::medium: return palette.reach_medium;
        case Reach::far: break;
    }
    return palette.reach_far;
}

}  // namespace

void server_line(memory::WidgetUi& ui, const std::optional<model::Seen>& seen, float left, float baseline, float right,
                 std::string_view key) {
    namespace winui = memory::winui;
    const theme::Palette& palette = theme::active_palette();
    // An absent record counts as loading without calling place_of, so it does not start the
    // database.
    const Place place = seen ? place_of(*seen) : Place{.loading = true, .text = "...", .icon = {}, .flag = {}};
    if (place.loading) {
        winui::label(ui, left, baseline, "...", palette.text_muted);
        // Without a record there is nothing to wait for, so no further frame is asked.
        if (seen) ui.request_frame_after(0.1);
        return;
    }
    const widgets::Painter& painter = ui.painter();
    float text_start = left;
    if (place.flag) {
        const Rect flag = mirrored(Rect{left, baseline - 10, left + 16, baseline + 2});
        paint_flag(painter, *place.flag, flag);
        widgets::stroke_rect(painter, flag, 1, palette.flag_edge, 0);
        text_start = left + glyph_gap;
    } else if (place.icon != PlaceIcon::none) {
        themeicons::draw(ui, painter, icon_name(place.icon), mirrored(Rect{left, baseline - 11, left + 16, baseline + 5}),
                         true);
        text_start = left + glyph_gap;
    }

    // An absent record has returned above as loading, so `seen` holds a value from here on.
    const auto reach = reach_of(*seen);
    const float reach_width = reach ? winui::body_text_width(ui, reach->text) : 0;
    // With text_start 31, right 240 and a reach 100 wide, the limit is max(61, 128) = 128, which
    // leaves the place 97 points. In a very narrow row the 30-point minimum wins over `right`.
    const float limit = std::max(text_start + least_place, reach ? right - (reach_width + reach_room) : right);
    const winui::MeasureText measure = [&ui](std::string_view text) { return winui::body_text_width(ui, text); };
    const std::string shown = winui::elide(measure, place.text, limit - text_start);
    winui::label(ui, text_start, baseline, shown, palette.text);
    // Measured from the text as cut, not from `limit`, so the dot follows the visible place
    // closely.
    float end = text_start + winui::body_text_width(ui, shown);
    if (reach) {
        const float dot = end + dot_gap;
        widgets::fill_circle(painter, {widgets::mirrored_point(dot + 1.5f), baseline - 2.5f}, 1.5f,
                             palette.text_muted);
        const float reach_x = dot + dot_width + dot_after;
        winui::label(ui, reach_x, baseline, reach->text, reach_colour(palette, reach->reach));
        end = reach_x + reach_width;
    }

    // The area is at least one point wide and is built left to right before it is mirrored, so it
    // covers the row in both directions.
    const Rect hover = mirrored(Rect{left, baseline - 11, std::max(end, left + 1), baseline + 5});
    const memory::Response response =
        memory::interact(ui, memory::pair_id("server-line", key), hover, memory::Sense::hover);
    const bool cut = shown != place.text;
    memory::hover_tip(ui, response, (cut ? place.text + "\n" : std::string()) + hover_text(*seen));
}

}  // namespace harvel::ui::whereis
