/*
 * Paints the gallery page from top to bottom. paint_gallery fills the background and hands a
 * running y to the section painters, each of which puts a caption and its samples at that height
 * and returns the y where the next one may begin. Samples that need another theme go through
 * in_look, which publishes a changed theme while a callback paints, so a painter fetches its
 * palette inside that callback. The backdrop, lines and icon that the pixel tests look at sit at
 * the fixed places of probes(), outside that flow.
 */
#include "ui/tests/gallery/gallery.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/host/window/app_icon.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/faces.h"
#include "ui/widgets/paint/fields.h"
#include "ui/widgets/paint/gradient.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/marks.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::gallery {
namespace {

using widgets::Painter;
using widgets::Rect;

// Also measures the button texts in paint_buttons: measuring and painting must use the same font,
// or the texts sit off centre.
const text::Font label_font{"tahoma", 8};
const text::Font sample_font{"tahoma", 10};

// The key under which paint_gallery adds the icon to the image store once and finds it again on
// later frames.
constexpr const char* icon_image = "gallery.icon";
// Left edge of the sections, and the y at which the first one starts.
constexpr float margin = 12;
constexpr float row_gap = 10;

// The styles in the order theme files number them.
constexpr std::array<std::string_view, 5> button_looks{"fluent", "breeze", "luna", "aero", "aqua"};
// Values for controls.check, paired by index with glossy_check_names: row 0 writes 4 and is
// captioned "luna". The loop runs over this array and indexes the other, so the two must stay
// equally long.
constexpr std::array<std::uint8_t, 3> glossy_check_looks{4, 5, 6};
constexpr std::array<std::string_view, 3> glossy_check_names{"luna", "aero", "aqua"};
// The focus looks by style number; the line's both forms, straight and
// following the field's rounded corners.
struct FocusSample {
    // Written to controls.field_focus.
    std::uint8_t look;
    // Written to the light and the dark palette alike, so a sample looks as named whichever of
    // them is active.
    bool straight;
    std::string_view name;
};
constexpr std::array<FocusSample, 4> focus_samples{FocusSample{0, true, "line"}, FocusSample{0, false, "line, rounded"},
                                                   FocusSample{1, false, "border"}, FocusSample{2, false, "ring"}};

// Holds references, so the painter and the canvas must outlive it; paint_gallery makes one on its
// stack for one pass. palette() asks the theme afresh at each call and thus follows a theme
// published in between.
struct Page {
    const Painter& painter;
    text::TextCanvas& canvas;
    const theme::Palette& palette() const { return theme::active_palette(); }
    // `y` is one point above the text's baseline, as paint_label places it.
    void label(float x, float y, std::string_view text) const {
        widgets::paint_label(painter, canvas, label_font, x, y, text, palette().text);
    }
};

// Paints with the start's theme changed by `change`, then puts it back.
void in_look(const std::function<void(theme::Theme&)>& change, const std::function<void()>& paint) {
    // What comes back afterwards is the classic theme, not whatever was published before the call.
    // Calls therefore can't nest: the inner one would publish the classic theme while the outer
    // one is still painting.
    const theme::Theme& start = theme::classic_theme();
    // A copy, so that the change never touches the classic theme that is published again at the
    // end.
    theme::Theme changed = start;
    change(changed);
    theme::publish(changed);
    paint();
    theme::publish(start);
}

// The interface written right to left while `paint` runs.
void right_to_left(const std::function<void()>& paint) {
    // An own copy of the name, because the language changes before the name is needed again.
    const std::string was(i18n::ui_language());
    i18n::set_ui_language("fa");
    paint();
    i18n::set_ui_language(was);
}

// From y = 12 the caption's label goes to 22, the samples start at 28 and the return value is 28 +
// 30 + 10 = 68, where the fields begin.
float paint_lines(const Page& page, float y) {
    const Painter& p = page.painter;
    const theme::Palette& palette = page.palette();
    page.label(margin, y + 10, "Boxes, lines, etched lines, group frames");
    y += 16;
    widgets::paint_box(p, {margin, y, margin + 40, y + 24}, palette.accent);
    widgets::paint_separator(p, margin + 52, y + 4, margin + 160, y + 4, palette.text);
    // A fraction of a point on purpose: with y = 28 the line is asked for at 38.4, between two
    // pixels at zoom 1, and has to be snapped.
    widgets::paint_separator(p, margin + 52, y + 10.4f, margin + 160, y + 10.4f, palette.text);
    widgets::paint_separator(p, margin + 172, y, margin + 172, y + 24, palette.text);
    widgets::paint_etched_line(p, margin + 184, y + 6, 110);
    widgets::group_frame(p, {margin + 320, y - 4, margin + 470, y + 30}, widgets::FrameGap{margin + 330, margin + 380});

    const Probes& probe = probes();
    // Goes down before the lines and the frame, as they lie on it. White lets the test count each
    // pixel of another colour as ink.
    widgets::paint_box(p, probe.backdrop, theme::white);
    widgets::paint_separator(p, probe.backdrop.x0, probe.row, probe.backdrop.x1 - 1, probe.row, theme::black);
    widgets::paint_separator(p, probe.column, probe.backdrop.y0, probe.column, probe.backdrop.y1 - 1, theme::black);
    // No gap is passed, so the top edge is whole where the test cuts through it at x = 875.
    widgets::group_frame(p, {probe.frame_left, probe.frame_top, probe.frame_right, probe.frame_top + 30}, std::nullopt);
    return y + 30 + row_gap;
}

// Eight fields in one row, 120 points apart: three states, the error frame and four focus looks.
// The last one runs from 852 to 962, so a ninth would not fit the 1000-point page.
float paint_fields(const Page& page, float y) {
    const Painter& p = page.painter;
    page.label(margin, y + 10, "Fields: normal, disabled, read-only, error; focus as a straight and a rounded line, border, ring");
    y += 16;
    float x = margin;
    constexpr float w = 110;
    constexpr float h = 22;
    for (const widgets::FieldState state :
         {widgets::FieldState::normal, widgets::FieldState::disabled, widgets::FieldState::read_only}) {
        widgets::paint_field(p, {x, y, x + w, y + h}, state);
        x += w + 10;
    }
    widgets::paint_field(p, {x, y, x + w, y + h}, widgets::FieldState::normal);
    // Painted over a normal field in the same rectangle; the error is a frame on top, not a field
    // state.
    widgets::paint_error_frame(p, {x, y, x + w, y + h});
    x += w + 10;
    for (const FocusSample& sample : focus_samples) {
        const auto change = [&](theme::Theme& t) {
            t.controls.field_focus = sample.look;
            t.light.focus_line_straight = sample.straight;
            t.dark.focus_line_straight = sample.straight;
        };
        // The callback runs before in_look returns, so the captured x and y still belong to this
        // sample; x moves on only afterwards.
        in_look(change, [&] {
            const Rect field{x, y, x + w, y + h};
            widgets::paint_field(p, field, widgets::FieldState::normal);
            widgets::paint_field_focus(p, field);
            page.label(x + 6, y + 14, sample.name);
        });
        x += w + 10;
    }
    return y + h + row_gap;
}

// Picks the resting colours by kind, then lets the state replace the fill alone. An accent button
// that is pressed gets button_accent_pressed as its fill and keeps the border and bottom colours
// of the accent kind.
widgets::FaceColors face_colours(const theme::Palette& palette, widgets::ButtonKind kind,
                                 widgets::ButtonState state) {
    using widgets::ButtonKind;
    using widgets::ButtonState;
    // Either one is enough, and the early return keeps a disabled button from taking a hot or
    // pressed fill.
    if (kind == ButtonKind::disabled || state == ButtonState::disabled)
        return {palette.button_disabled, palette.button_disabled_border, palette.button_disabled_border};
    widgets::FaceColors colours{palette.button, palette.button_border, palette.button_bottom};
    if (kind == ButtonKind::default_button) colours = {palette.button, palette.button_default_border,
                                                       palette.button_default_bottom};
    if (kind == ButtonKind::accent) colours = {palette.button_accent, palette.button_accent, palette.button_accent_bottom};
    if (state == ButtonState::hot) colours.fill = kind == ButtonKind::accent ? palette.button_accent_hot : palette.button_hot;
    if (state == ButtonState::pressed)
        colours.fill = kind == ButtonKind::accent ? palette.button_accent_pressed : palette.button_pressed;
    return colours;
}

// Paints one row per button style. In a row, six faces start at x = 62 and step by 83, the square
// icon button follows at 560 and the drop-down at 591, ending at 691.
float paint_buttons(const Page& page, float y) {
    using widgets::ButtonKind;
    using widgets::ButtonState;
    struct Sample {
        ButtonKind kind;
        ButtonState state;
        std::string_view text;
    };
    // The last sample is disabled in both kind and state. The text colour below looks at the kind
    // alone, so the state by itself would not grey the text.
    constexpr std::array samples{Sample{ButtonKind::normal, ButtonState::normal, "Normal"},
                                 Sample{ButtonKind::normal, ButtonState::hot, "Hot"},
                                 Sample{ButtonKind::normal, ButtonState::pressed, "Pressed"},
                                 Sample{ButtonKind::default_button, ButtonState::normal, "Default"},
                                 Sample{ButtonKind::accent, ButtonState::normal, "Accent"},
                                 Sample{ButtonKind::disabled, ButtonState::disabled, "Disabled"}};
    constexpr float w = 75;
    constexpr float h = 23;
    page.label(margin, y + 10, "Button faces");
    y += 16;
    for (std::size_t look = 0; look < button_looks.size(); ++look) {
        // The index is the style number itself, which is why the order of button_looks matters.
        in_look([&](theme::Theme& t) { t.controls.button = static_cast<std::uint8_t>(look); }, [&] {
            // Fetched inside the callback, while this row's theme is the published one.
            const theme::Palette& palette = page.palette();
            page.label(margin, y + 15, button_looks[look]);
            float x = margin + 50;
            for (const Sample& sample : samples) {
                const Rect face{x, y, x + w, y + h};
                widgets::paint_button_face(page.painter, face, sample.kind, sample.state,
                                           face_colours(palette, sample.kind, sample.state),
                                           widgets::FaceVariant::push_button);
                // Centres the text: one 35 points wide in the 75-point face starts (75 - 35) / 2 =
                // 20 points in.
                const float width = page.canvas.engine->text_width(label_font, sample.text);
                const auto colour = sample.kind == ButtonKind::disabled ? palette.text_disabled
                                    : sample.kind == ButtonKind::accent ? palette.button_accent_text
                                                                        : palette.button_text;
                widgets::paint_label(page.painter, page.canvas, label_font, x + (w - width) / 2, y + 15, sample.text,
                                     colour);
                x += w + 8;
            }
            const Rect icon{x, y, x + h, y + h};
            widgets::paint_button_face(page.painter, icon, ButtonKind::normal, ButtonState::hot,
                                       face_colours(palette, ButtonKind::normal, ButtonState::hot),
                                       widgets::FaceVariant::icon_button);
            x += h + 8;
            const Rect drop{x, y, x + 100, y + h};
            widgets::paint_button_face(page.painter, drop, ButtonKind::normal, ButtonState::normal,
                                       face_colours(palette, ButtonKind::normal, ButtonState::normal),
                                       widgets::FaceVariant::drop_down);
            widgets::paint_chevron(page.painter, drop);
        });
        y += h + 6;
    }
    // Takes back the 6 points added after the last row. From a first row at 132, five rows of 29
    // reach 277; the last face ends at 271, and 277 + 10 - 6 = 281 is row_gap below it.
    return y + row_gap - 6;
}

float paint_checks(const Page& page, float y) {
    using widgets::ButtonState;
    page.label(margin, y + 10, "Check faces: off, on, hot, pressed, disabled; radio off and on");
    y += 16;
    constexpr float side = 13;
    for (std::size_t look = 0; look < glossy_check_looks.size(); ++look) {
        // The style comes from the table, not from the loop index as it does for the buttons.
        in_look([&](theme::Theme& t) { t.controls.check = glossy_check_looks[look]; }, [&] {
            page.label(margin, y + 10, glossy_check_names[look]);
            float x = margin + 50;
            // Each call paints one box and moves x on by 25, so the calls below must keep the
            // order the caption gives.
            auto check = [&](bool on, ButtonState state, bool radio) {
                const Rect box{x, y, x + side, y + side};
                widgets::paint_check_face(page.painter, box, on, state, radio);
                // The mark goes over the face, and just for boxes that are on; the face call alone
                // does not stand for the whole check box.
                if (on) widgets::paint_check_mark(page.painter, box, radio, page.palette().check_mark, 2);
                x += side + 12;
            };
            check(false, ButtonState::normal, false);
            check(true, ButtonState::normal, false);
            check(false, ButtonState::hot, false);
            check(true, ButtonState::pressed, false);
            check(true, ButtonState::disabled, false);
            check(false, ButtonState::normal, true);
            check(true, ButtonState::normal, true);
        });
        y += side + 6;
    }
    return y + row_gap - 6;
}

// The x steps are set by hand to the widths of the marks: 12 for the mixed check, 37 for the
// expanders, 93 for the chevron and 165 for the gradient, which ends at 285.
float paint_marks(const Page& page, float y) {
    const Painter& p = page.painter;
    page.label(margin, y + 10, "Marks: mixed check, expanders, tree arrows, chevron, gradient");
    y += 16;
    float x = margin;
    widgets::paint_mixed_check(p, x, y);
    x += 25;
    widgets::paint_expander(p, x, y + 2, false);
    widgets::paint_expander(p, x + 16, y + 2, true);
    widgets::paint_expander(p, x + 32, y + 2, false, true);
    x += 56;
    widgets::paint_chevron(p, {x, y - 3, x + 60, y + 17});
    x += 72;
    const auto stops = widgets::gloss_stops(widgets::GlossLook::aero, page.palette().accent, page.palette().gloss);
    widgets::paint_gradient_box(p, {x, y - 3, x + 120, y + 17}, 4, 4, stops);
    // Counted from the bottom of the chevron and gradient boxes, the lowest that this section asks
    // for.
    return y + 17 + row_gap;
}

float paint_texts(const Page& page, float y) {
    const Painter& p = page.painter;
    const theme::Palette& palette = page.palette();
    page.label(margin, y + 10, "Text in each script");
    y += 16;
    constexpr float line = 20;
    widgets::paint_label(p, page.canvas, sample_font, margin, y + 14, "Downloads stopped: 3 files, 1.2 GB left", palette.text);
    y += line;
    // The path is isolated because its slashes, hyphen and digits take their direction from the
    // text around them; inside a Hebrew sentence its parts could otherwise appear in another
    // order.
    const std::string hebrew = "הקובץ נשמר ב־" + i18n::isolate_ltr("/home/user/Downloads/report-2.pdf");
    widgets::paint_label(p, page.canvas, sample_font, margin, y + 14, hebrew, palette.text);
    y += line;
    widgets::paint_label(p, page.canvas, sample_font, margin, y + 14, "ダウンロードが完了しました（東京）", palette.text);
    y += line;
    // A frame of the page's width in a right-to-left interface: the line
    // starts at the frame's right edge and reads from the right.
    const Rect frame{margin, y - 2, page_width - margin, y + line - 2};
    widgets::stroke_rect(p, frame, 1, palette.group_line, 0);
    right_to_left([&] {
        // Lives until the callback ends, so mirroring stops before the language is put back. The
        // label's x0 + 6 is mirrored within the frame: 18 in a frame from 12 to 988 becomes 982.
        // The frame itself is stroked outside.
        const widgets::MirrorScope mirror(frame.x0, frame.x1);
        widgets::paint_label(p, page.canvas, sample_font, frame.x0 + 6, y + 12, "دانلودها متوقف شدند", palette.text);
    });
    return y + line + row_gap;
}

}  // namespace

// One object, built on the first call and read by painter and tests alike, so both follow a
// changed number. The test's fixed cuts limit the changes: x = 875 must stay between frame_left
// and frame_right, y = 550 below the frame, which ends at 538, and x = 960 clear of the frame and
// the column.
const Probes& probes() {
    static const Probes probe{.backdrop = {840, 500, 990, 560},
                              .icon = {790, 500, 822, 532},
                              .row = 520.4f,
                              .column = 910,
                              .frame_top = 508,
                              .frame_left = 850,
                              .frame_right = 900};
    return probe;
}

void paint_gallery(const Painter& painter, text::TextCanvas& canvas) {
    const Page page{painter, canvas};
    // First of all, as everything later is painted over it.
    widgets::paint_box(painter, {0, 0, page_width, page_height}, page.palette().window);
    float y = margin;
    y = paint_lines(page, y);
    y = paint_fields(page, y);
    y = paint_buttons(page, y);
    y = paint_checks(page, y);
    y = paint_marks(page, y);
    // Its frame ends at y = 495, five points above the probes' top at 500. A section that grows by
    // more than that runs down to their height.
    paint_texts(page, y);
    widgets::ImageStore& images = widgets::image_store();
    // The gallery paints many frames, but the icon's PNG is added on the first one alone; later
    // frames find the key.
    if (!images.contains(icon_image)) {
        const auto png = host::app_icon_png();
        images.add(icon_image, {png.begin(), png.end()});
    }
    images.paint(painter, icon_image, probes().icon);
}

}  // namespace harvel::ui::gallery
