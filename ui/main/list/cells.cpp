#include "ui/main/list/cells.h"

#include <array>

#include "ui/main/chrome/row_icons.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::list {
namespace {

// The file kinds the built-in pictures tell apart, by extension.
struct KindPicture {
    std::string_view extension;
    std::string_view picture;
};
constexpr std::array<KindPicture, 12> kind_pictures{{
    {"zip", "page_white_zip"},
    {"rar", "page_white_zip"},
    {"7z", "page_white_zip"},
    {"gz", "page_white_zip"},
    {"mp3", "music"},
    {"flac", "music"},
    {"ogg", "music"},
    {"exe", "application_xp"},
    {"msi", "application_xp"},
    {"mp4", "film"},
    {"mkv", "film"},
    {"avi", "film"},
}};

std::string_view picture_for(std::string_view icon) {
    if (chrome::row_icons(icon)) return icon;
    for (const KindPicture& kind : kind_pictures)
        if (kind.extension == icon) return kind.picture;
    return "page_white";
}

}  // namespace

CutText cut_to_width(memory::WidgetUi& ui, std::string_view text, float width) {
    const auto measure = [&ui](std::string_view piece) { return memory::winui::body_text_width(ui, piece); };
    std::string shown = memory::winui::elide(measure, text, width);
    const bool cut = shown != text;
    return {.shown = std::move(shown), .cut = cut};
}

float text_width(memory::WidgetUi& ui, std::string_view text) { return memory::winui::body_text_width(ui, text); }

void draw_row_icon(memory::WidgetUi& ui, std::string_view icon, float x, float y) {
    draw_picture(ui, picture_for(icon), x, y);
}

void draw_picture(memory::WidgetUi& ui, std::string_view name, float x, float y) {
    const auto source = chrome::row_icons(name);
    if (!source) return;
    chrome::paint_icon(ui, ui.painter(), *source, mirrored(widgets::Rect{x, y, x + 16, y + 16}));
}

widgets::Rect mirrored(const widgets::Rect& rect) {
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return widgets::Rect{x0, rect.y0, x0 + rect.width(), rect.y1};
}

float unmirrored_x(float x) { return widgets::mirrored_point(x); }

}  // namespace harvel::ui::list
