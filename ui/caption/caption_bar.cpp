/*
 * Draws a window's caption bar for one frame and reports the colour at its top, the places of icon
 * and buttons, and the button clicked. caption_bar gathers style, palette and window state, then
 * paints from back to front: background, buttons, icon, title. Each button is first tested for
 * input, the answer is boiled down to a Lit, and one of two painters turns that into a face and
 * returns the rectangle for the focus frame. The maximize button can also be lit through a state
 * shared with the platform layer, which is read in the loop and cleared after it.
 */
#include "ui/caption/caption_bar.h"

#include <array>
#include <cmath>
#include <string>

#include "i18n/tr.h"
#include "platform/x11/foreground.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/caption/caption_glyph.h"
#include "ui/caption/title_glow.h"
#include "ui/host/window/app_icon.h"
#include "ui/memory/input/window_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/text/font_set.h"
#include "ui/text/text_paint.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/theme/text_size.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/gradient.h"

namespace harvel::ui::caption {
namespace {

using memory::WidgetUi;
using theme::mix_colors_oklab;
using theme::shift_lightness;
using widgets::GradientStop;

// Every channel, alpha too, times `share` (colours are premultiplied).
Colour times(Colour colour, float share) {
    // Works byte by byte, so the channel order does not matter. A channel of 200 at 0.9 becomes
    // 180. The cap at 255 keeps a share above 1 from spilling into the next channel; a share below
    // 0 is not caught, so callers must not pass one.
    Colour out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto channel = static_cast<float>(colour >> shift & 0xff);
        out |= static_cast<Colour>(std::lround(std::min(channel * share, 255.0f))) << shift;
    }
    return out;
}

// What the painters need to know of the input. caption_bar leaves `hot` and `pressed` false for a
// disabled button, so the painters can test them without looking at `enabled` again.
struct Lit {
    bool hot = false;
    bool pressed = false;
    bool enabled = true;
};

// `c` is the caption colour and `g` the gloss mixed into it. The result is the colour along the
// top edge, which is `c` itself for the flat set and the first gradient stop for the others.
Colour paint_background(const widgets::Painter& painter, const Rect& bar, GlyphSet glyphs, Colour c, Colour g) {
    if (glyphs == GlyphSet::flat) {
        widgets::fill_rect(painter, bar, c, 0);
        return c;
    }
    std::array<GradientStop, 4> stops{};
    std::size_t count = 4;
    switch (glyphs) {
        case GlyphSet::luna:
            stops = {{{0, mix_colors_oklab(c, g, 0.45f)}, {0.12f, mix_colors_oklab(c, g, 0.12f)}, {0.5f, c},
                      {1, shift_lightness(c, -0.06f)}}};
            break;
        case GlyphSet::aero:
            // Two stops share the place 0.5, which makes a hard edge: the glossy upper half ends
            // there and the plain caption colour begins at once.
            stops = {{{0, mix_colors_oklab(c, g, 0.45f)}, {0.5f, mix_colors_oklab(c, g, 0.2f)}, {0.5f, c},
                      {1, mix_colors_oklab(c, g, 0.1f)}}};
            break;
        default:
            stops = {{{0, mix_colors_oklab(c, g, 0.6f)}, {1, c}}};
            // Only two of the four stops are filled here, and the span below passes on just
            // `count` of them, so the empty ones never reach the painter.
            count = 2;
            break;
    }
    widgets::paint_gradient_box(painter, bar, 0, 0, std::span(stops.data(), count));
    return stops[0].colour;
}

// The flat looks: a lit slot or circle, the glyph over it. Returns the
// focus rectangle.
Rect paint_flat_button(WidgetUi& ui, const CaptionStyle& style, CaptionKind kind, const Rect& slot, Lit lit,
                       bool active, bool maximized) {
    const theme::Palette& p = theme::active_palette();
    const bool close = kind == CaptionKind::close;
    const bool round = style.shape == CaptionShape::round;
    std::optional<Colour> back;
    // Pressed is tested before hot because a button held under the pointer is both. A square
    // button at rest gets no fill and shows the bar behind it; a round one keeps its disc unless
    // it is disabled.
    if (lit.pressed) {
        back = close ? times(p.caption_close, 0.9f) : p.caption_pressed;
    } else if (lit.hot) {
        back = close ? p.caption_close : p.caption_hot;
    } else if (round && lit.enabled) {
        back = p.caption_button;
    }
    const widgets::Point centre{(slot.x0 + slot.x1) / 2, (slot.y0 + slot.y1) / 2};
    const float r = style.circle / 2;
    if (back) {
        if (round) {
            widgets::fill_circle(ui.painter(), centre, r, *back);
        } else {
            widgets::fill_rect(ui.painter(), slot, *back, 0);
        }
    }
    Colour glyph = lit.enabled && active ? p.caption_text : p.caption_text_inactive;
    // Knockout goes first, so it covers the close button too: the glyph takes the caption's own
    // colour and looks cut out of the lit shape.
    if (style.knockout && (lit.hot || lit.pressed)) {
        glyph = p.caption;
    } else if (close && lit.pressed) {
        glyph = times(p.caption_close_text, 0.7f);
    } else if (close && lit.hot) {
        glyph = p.caption_close_text;
    }
    caption_glyph(kind, ui.painter(), std::round(centre.x), std::round(centre.y), glyph, maximized, 1, 1);
    // The focus frame follows what was drawn: the disc's bounding box for round buttons, the slot
    // drawn in by 3 for square ones.
    if (round) return {centre.x - r, centre.y - r, centre.x + r, centre.y + r};
    return widgets::shrink(slot, 3);
}

// An outline whose top and bottom corners may differ, inside the face.
void stroke_face(const widgets::Painter& painter, const Rect& face, float top, float bottom, Colour colour) {
    // Equal corners go to the ordinary stroke. Otherwise one radius serves one pair of corners, so
    // the other pair has to be 0: with top 0 and bottom 4, only the bottom corners are rounded.
    if (top == bottom) {
        widgets::stroke_rect(painter, face, 1, colour, top);
        return;
    }
    painter.note("stroke", face, colour);
    const ImDrawFlags corners = top > 0 ? ImDrawFlags_RoundCornersTop : ImDrawFlags_RoundCornersBottom;
    // The half-unit inset keeps a line of width 1 inside the face, as it is drawn centred on its
    // path. The radius shrinks by the same half, so 4 becomes 3.5 and the curve still follows the
    // face's corner.
    painter.list->AddRect(ImVec2(face.x0 + 0.5f, face.y0 + 0.5f), ImVec2(face.x1 - 0.5f, face.y1 - 0.5f), colour,
                          std::max(std::max(top, bottom) - 0.5f, 0.0f), corners, 1);
}

// The glossy looks: a face in the set's gloss, the glyph on it.
Rect paint_themed_button(WidgetUi& ui, const CaptionStyle& style, CaptionKind kind, const Rect& slot, Lit lit,
                         bool active, bool maximized, Colour c) {
    const theme::Palette& p = theme::active_palette();
    const float cx = std::round((slot.x0 + slot.x1) / 2);
    const float cy = std::round((slot.y0 + slot.y1) / 2);
    const bool aqua = style.glyphs == GlyphSet::aqua;
    const Colour plain_text = lit.enabled && active ? p.caption_text : p.caption_text_inactive;
    // Aqua's hide button has no glossy face. It is a plain glyph on a 22 by 22 square that is
    // filled only while lit, and unlike the other aqua buttons it shows its glyph at rest.
    if (aqua && kind == CaptionKind::hide) {
        const Rect square{cx - 11, cy - 11, cx + 11, cy + 11};
        if (lit.hot || lit.pressed)
            widgets::fill_rect(ui.painter(), square, lit.pressed ? p.caption_pressed : p.caption_hot, 4);
        caption_glyph(kind, ui.painter(), cx, cy, plain_text, maximized, 1, 1);
        return square;
    }
    // A face width of 0 means as wide as the slot. A hanging face starts at the slot's top edge;
    // any other is centred, so a height of 20 around a centre of 15 runs from 5 to 25.
    const float fw = style.face_width > 0 ? style.face_width : slot.width();
    const float fh = style.face_height;
    const float y0 = style.hang ? slot.y0 : cy - fh / 2;
    const Rect face{cx - fw / 2, y0, cx + fw / 2, y0 + fh};

    Colour colour = p.caption_button;
    // Close has its own colour except in aqua at rest, where it looks like its neighbours until it
    // is hot or pressed.
    if (kind == CaptionKind::close && !(aqua && !lit.hot && !lit.pressed)) colour = p.caption_close;
    if (lit.pressed) {
        colour = shift_lightness(colour, -0.1f);
    } else if (lit.hot) {
        colour = mix_colors_oklab(colour, p.gloss, 0.3f);
    }
    const bool faded = !lit.enabled || !active;
    // Fading comes after the hot and pressed changes, so a lit button in an inactive window is
    // still muted. The gloss stops and aqua's outline are built from this final colour.
    if (faded) colour = mix_colors_oklab(colour, c, 0.55f);

    // These starting values are luna's; aero and aqua each replace all of them. Aqua's radius of
    // half the height gives the face fully round ends.
    float top = 3, bottom = 3, scale = 0.8f, stroke = 2;
    widgets::GlossLook gloss = widgets::GlossLook::luna;
    Colour outline = times(p.gloss, 0.9f);
    if (style.glyphs == GlyphSet::aero) {
        top = 0, bottom = 4, scale = 0.9f, stroke = 1.5f;
        gloss = widgets::GlossLook::aero;
        outline = shift_lightness(c, -0.35f);
    } else if (aqua) {
        top = bottom = fh / 2, scale = 0.55f, stroke = 1.4f;
        gloss = widgets::GlossLook::aqua;
        outline = shift_lightness(colour, -0.2f);
    }
    const auto stops = widgets::gloss_stops(gloss, colour, p.gloss);
    widgets::paint_gradient_box(ui.painter(), face, top, bottom, stops);
    stroke_face(ui.painter(), face, top, bottom, outline);

    const float gx = std::round((face.x0 + face.x1) / 2);
    const float gy = std::round((face.y0 + face.y1) / 2);
    if (aqua) {
        if (lit.hot || lit.pressed) caption_glyph(kind, ui.painter(), gx, gy, p.caption_text, maximized, scale, stroke);
        return face;
    }
    // Aero's dark copy, one unit right and down, must be painted before the glyph so that the
    // glyph covers it and only a shadow shows.
    if (style.glyphs == GlyphSet::aero)
        caption_glyph(kind, ui.painter(), gx + 1, gy + 1, theme::premultiplied(0, 0, 0, 110), maximized, scale, stroke);
    caption_glyph(kind, ui.painter(), gx, gy, faded ? times(p.caption_close_text, 0.7f) : p.caption_close_text,
                  maximized, scale, stroke);
    return face;
}

void paint_icon(WidgetUi& ui, const Rect& bar, bool mirrored) {
    widgets::ImageStore& images = widgets::image_store();
    const std::string name(caption_icon_image);
    // The icon is handed to the store in the first frame that needs it; later frames find it by
    // name and skip the copy.
    if (!images.contains(name)) {
        const auto png = host::app_icon_png();
        images.add(name, {png.begin(), png.end()});
    }
    // The centre lies 16 in from the leading edge, the right one when mirrored, so the icon takes
    // up 8 to 24 from that edge.
    const float cx = std::round(mirrored ? bar.x1 - 16 : bar.x0 + 16);
    const float cy = std::round((bar.y0 + bar.y1) / 2);
    images.paint(ui.painter(), name, {cx - 8, cy - 8, cx + 8, cy + 8});
}

void paint_title(WidgetUi& ui, const CaptionStyle& style, const Rect& bar, const CaptionPlaces& places,
                 std::string_view title, bool active, bool mirrored, Colour c) {
    if (!ui.engine() || title.empty()) return;
    const theme::Theme& theme = theme::current();
    const theme::Palette& p = theme::active_palette(theme);
    const text::Font font{.family = std::string(style.bold_title ? "tahoma-bold" : text::proportional_family),
                          .size = theme::text_size_for_language(theme.sizes.font_ui)};
    // Measures with the very font used for the layout below, so a title cut to fit title_room also
    // fits when painted.
    const auto measure = [&](std::string_view text) { return ui.text_width(font, text); };
    const std::string shown = memory::winui::elide(measure, title, places.title_room);
    if (shown.empty()) return;
    const Colour colour = active ? p.caption_text : p.caption_text_inactive;
    const text::TextLayout layout = text::layout_line(*ui.engine(), font, shown, colour);
    const float width = layout.line->width();
    const float height = layout.line->height();

    // Mirrored, the title ends where it would otherwise start: in a bar from 0 to 400, with a
    // start of 30 and a width of 100, x is 270 and the text ends at 370.
    float x = mirrored ? bar.x1 - places.title_start - width : bar.x0 + places.title_start;
    // centred_title_x gives the middle of the title, so half the width comes off to reach its left
    // edge.
    if (style.centred_title) x = centred_title_x(bar, places, width, mirrored) - width / 2;
    x = std::round(x);
    const float top = std::round((bar.y0 + bar.y1) / 2 - height / 2);
    // The engine puts the first baseline one point below the y it is given.
    const float y = top + layout.line->first_baseline() - 1;

    text::TextCanvas& canvas = ui.canvas();
    // Shadow, glow or highlight goes down before the title, or it would cover the letters. Aero
    // and aqua leave theirs out on a dark palette, while luna's shadow is painted on both.
    if (style.glyphs == GlyphSet::luna) {
        text::paint_text(canvas, x + 1, y + 1, layout, shift_lightness(c, -0.25f));
    } else if (style.glyphs == GlyphSet::aero && !p.dark) {
        paint_soft_box(ui.painter(), {x - 6, top, x + width + 6, top + height}, 8, 14, 1, times(p.gloss, 0.75f));
    } else if (style.glyphs == GlyphSet::aqua && !p.dark) {
        text::paint_text(canvas, x, y + 1, layout, times(p.gloss, 0.7f));
    }
    text::paint_text(canvas, x, y, layout, colour);

    const memory::UiId id = memory::pair_id("caption-title", ui.window_key());
    const memory::Response area = memory::interact(ui, id, {x, top, x + width, top + height}, memory::Sense::hover);
    // The full title is offered as a tip only when the bar shows a shortened one.
    if (shown != title) memory::hover_tip(ui, area, title);
}

}  // namespace

// `bar` and `title` describe this frame only. The slots in the result follow the order of
// `buttons`, so a caller can match them by index.
CaptionBarResult caption_bar(memory::WidgetUi& ui, const Rect& bar, std::string_view title,
                             std::span<const CaptionButton> buttons) {
    const CaptionStyle style = caption_style();
    const theme::Palette& p = theme::active_palette();
    const bool active = caption_active(ui.input());
    const bool maximized = memory::ui_input::window_maximized_state(ui.input()) == memory::ui_input::Reported::yes;
    const bool mirrored = widgets::mirror_span().has_value();
    const Colour c = caption_color(active);

    CaptionBarResult result;
    result.top = paint_background(ui.painter(), bar, style.glyphs, c, p.gloss);
    const CaptionPlaces places = caption_places(style, bar, buttons, mirrored);
    result.icon = places.icon;

    buttons::winui::keyboard_in_use(ui);
    platform::MaximizeButtonState& system = platform::maximize_button_state();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const CaptionButton& button = buttons[i];
        const Rect& slot = places.slots[i];
        const std::string_view label = caption_label(button.kind);
        // The id is built from the window's key and the untranslated label, so it survives a
        // change of language. Two buttons of the same kind in one bar would share an id.
        const memory::UiId id = memory::with_part(memory::pair_id("caption-button", ui.window_key()), label);
        const memory::Response response =
            memory::interact(ui, id, slot, button.enabled ? memory::Sense::click_focus : memory::Sense::hover);
        buttons::winui::release_focus_if_disabled(ui, response, button.enabled);
        const bool hide = button.kind == CaptionKind::hide;
        if (hide)
            memory::winui::widget_access_info(ui, response, memory::AccessRole::push_button, i18n::tr(label),
                                              button.enabled, memory::Selected::none);
        if (button.enabled) buttons::winui::focus_on_press(ui, response);

        const bool system_lit = button.kind == CaptionKind::maximize;
        // A held button looks pressed only while the pointer is over it, so dragging off shows it
        // released. For maximize, the platform's shared state counts as well as the bar's own
        // input, but neither lights a disabled button.
        const Lit lit{.hot = button.enabled && (response.hovered || (system_lit && system.hot)),
                      .pressed = button.enabled &&
                                 ((response.held && response.hovered) || (system_lit && system.pressed)),
                      .enabled = button.enabled};
        const Rect focus = style.glyphs == GlyphSet::flat
                               ? paint_flat_button(ui, style, button.kind, slot, lit, active, maximized)
                               : paint_themed_button(ui, style, button.kind, slot, lit, active, maximized, c);
        buttons::winui::focus_frame(ui, response, focus);
        if (button.enabled && response.clicked) result.clicked = button.kind;
        if (hide) memory::hover_tip(ui, response, i18n::tr(label));
        result.buttons.push_back(slot);
    }
    // `system` is a reference, so this clears the shared state itself. It must follow the loop
    // that reads it; left uncleared, an old hover or press would keep maximize lit in later
    // frames.
    system = {};

    if (style.icon) paint_icon(ui, bar, mirrored);
    paint_title(ui, style, bar, places, title, active, mirrored, c);
    return result;
}

}  // namespace harvel::ui::caption
