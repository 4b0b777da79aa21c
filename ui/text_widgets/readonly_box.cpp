/*
 * Draws a one-line field in a fixed order: the sunken frame, the icon, the cut text, then the
 * focus look once the interaction has told whether the box is focused. Positions of icon and text
 * are worked out by readonly_layout in left-to-right terms, while the frame, the click area and
 * the focus look use the rect as it is seen. The cut text serves the drawing alone; the copy menu,
 * the tip and the screen reader get the whole text.
 */
#include "ui/text_widgets/readonly_box.h"

#include <algorithm>
#include <cmath>

#include "i18n/bidi.h"
#include "ui/edit/menu/copy_menu.h"
#include "ui/fileicons/draw_file_icon.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::text_widgets {
namespace {

constexpr float icon_size = 16;

// The file-type icon's key for the box's icon.
platform::FileIconKey icon_key(const FileIcon& icon) {
    switch (icon.kind) {
        case FileIcon::Kind::folder: return {.kind = platform::FileIconKey::Kind::folder, .extension = std::nullopt};
        case FileIcon::Kind::folder_open:
            return {.kind = platform::FileIconKey::Kind::folder_open, .extension = std::nullopt};
        case FileIcon::Kind::file: break;
    }
    // An empty extension becomes no extension at all, so the icon lookup sees one form of "none".
    return {.kind = platform::FileIconKey::Kind::file,
            .extension = icon.extension.empty() ? std::nullopt : std::optional<std::string>(icon.extension)};
}

}  // namespace

// For the rect 10, 20, 110, 41 the text starts at 15 with 91 to fill, or at 33 with 73 after an
// icon; both end at 106, 4 short of the right edge. The floor keeps offsets whole: a height of 21
// puts the icon's top at 20 + 2 and the baseline at 20 + 6 + 7 = 33.
ReadonlyLayout readonly_layout(const memory::Rect& ltr, bool with_icon) {
    const float width = ltr.x1 - ltr.x0;
    const float height = ltr.y1 - ltr.y0;
    ReadonlyLayout layout;
    if (with_icon) {
        const float top = ltr.y0 + std::floor((height - icon_size) / 2);
        layout.icon = memory::Rect{ltr.x0 + 3, top, ltr.x0 + 3 + icon_size, top + icon_size};
    }
    layout.text_x = ltr.x0 + (with_icon ? 23 : 5);
    // Not held at 0: a box 5 wide without an icon gives −4.
    layout.text_width = width - (with_icon ? 27 : 9);
    layout.baseline = ltr.y0 + std::floor((height - 8) / 2) + 7;
    return layout;
}

void draw_box_icon(memory::WidgetUi& ui, const FileIcon& icon, float x, float y) {
    fileicons::draw_file_icon(ui.painter(), icon_key(icon), x, y, icon_size);
}

namespace winui {

memory::Response readonly_box(memory::WidgetUi& ui, const memory::Rect& rect, std::string_view text, bool isolate,
                              const WidgetKey& key) {
    return readonly_icon_box(ui, rect, text, isolate, key, std::nullopt);
}

memory::Response readonly_icon_box(memory::WidgetUi& ui, const memory::Rect& rect, std::string_view text,
                                   bool isolate, const WidgetKey& key, const std::optional<FileIcon>& icon) {
    widgets::paint_field(ui.painter(), rect, widgets::FieldState::read_only);
    const auto span = widgets::mirror_span();
    // With a span of 600, a box seen from 300 to 400 becomes 200 to 300. The edges swap roles,
    // which keeps x0 the smaller one.
    const memory::Rect ltr = span ? memory::Rect{*span - rect.x1, rect.y0, *span - rect.x0, rect.y1} : rect;
    const ReadonlyLayout layout = readonly_layout(ltr, icon.has_value());
    if (icon) draw_box_icon(ui, *icon, layout.icon->x0, layout.icon->y0);

    const auto measure = [&ui](std::string_view s) { return memory::winui::body_text_width(ui, s); };
    std::string shown = memory::winui::elide(measure, text, layout.text_width);
    // Compared before the isolating marks go in; afterwards an uncut text would differ too and get
    // a needless tip.
    const bool cut = shown != text;
    if (isolate && span) shown = i18n::isolate_ltr(shown);
    memory::winui::label(ui, layout.text_x, layout.baseline, shown, theme::active_palette().text);

    // Enter stays with the dialog's default button.
    const memory::Response response =
        memory::interact(ui, widget_id(ui, "readonly", key), rect, memory::Sense::click_focus, memory::Layer::body,
                         memory::AreaKeys{.enter_activates = false});
    // The screen reader is given the whole text, even when the box shows a cut one.
    memory::winui::widget_access_info(ui, response, memory::AccessRole::edit, text, true, memory::Selected::none);
    if (response.focused) widgets::paint_field_focus(ui.painter(), rect);
    edit::copy_menu(ui, response, text);
    if (cut) memory::hover_tip(ui, response, text);
    return response;
}

}  // namespace winui

}  // namespace harvel::ui::text_widgets
