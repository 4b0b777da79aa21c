// The theme's test window: the classic look in both palettes side by side,
// light on the left, dark on the right. Each half has its "window" face
// with a line of text (English, then Persian) in "text", an ImGui table
// whose second row is in toolkit.faint, and an ImGui popup in
// toolkit.window with a label in toolkit.text. ImGui's table and popups
// take each palette through the style map the windows use; the rest is
// painted through our own painter and text engine. The halves ignore the
// dark-mode flag: each names its palette.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' sh -c 'build/ui/theme/tests/theme_window & sleep 3; import -window root theme.png; kill $!'

#include <imgui.h>

#include <functional>
#include <vector>

#include "ui/host/render/glyph_textures.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/tests/window/theme_window_layout.h"
#include "ui/theme/toolkit_style.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::theme::test_window {
namespace {

using widgets::Painter;
using widgets::Rect;

const text::Font sample_font{"tahoma", 14};
const text::Font popup_font{"tahoma", 11};

struct Half {
    const Palette& palette;
    float left;
    const char* table_id;
    const char* popup_id;
};

Rect moved(const Rect& rect, float dx) { return {rect.x0 + dx, rect.y0, rect.x1 + dx, rect.y1}; }

// Text painted on `list`: its glyph quads drawn there at once.
void label(ImDrawList* list, float pixels_per_point, text::TextEngine& engine, const text::Font& font, float x,
           float y, std::string_view text, Colour colour) {
    const Painter painter{.list = list, .pixels_per_point = pixels_per_point};
    std::vector<text::GlyphQuad> quads;
    text::TextCanvas canvas{.engine = &engine, .quads = &quads, .clip = {}};
    widgets::paint_label(painter, canvas, font, x, y, text, colour);
    widgets::draw_glyph_quads(painter, quads, host::glyph_page_texture);
}

void paint_face(host::Ui& ui, text::TextEngine& engine, const Half& half) {
    const float ppp = ui.window().pixels_per_point;
    const Painter painter{.list = &ui.painter(), .pixels_per_point = ppp};
    widgets::paint_box(painter, {half.left, 0, half.left + half_width, page_height}, half.palette.window);
    label(&ui.painter(), ppp, engine, sample_font, half.left + text_line.x0 + 4, text_baseline,
          "Downloads stopped: 3 files, 1.2 GB left", half.palette.text);
    label(&ui.painter(), ppp, engine, sample_font, half.left + text_line.x0 + 4, persian_baseline,
          "دانلودها متوقف شدند", half.palette.text);
}

// Two rows of an ImGui table over the face: the second in
// TableRowBgAlt, toolkit.faint as the style map gives it.
void show_faint_rows(const Half& half) {
    const Rect rows = moved(faint_rows, half.left);
    ImGui::SetCursorScreenPos(ImVec2(rows.x0, rows.y0));
    if (!ImGui::BeginTable(half.table_id, 1, ImGuiTableFlags_RowBg, ImVec2(rows.width(), 0))) return;
    for (int row = 0; row < 2; ++row) {
        ImGui::TableNextRow(ImGuiTableRowFlags_None, faint_row_height);
        ImGui::TableNextColumn();
    }
    ImGui::EndTable();
}

// The half's popup, in its palette through the windows' style map; `inside`
// runs while it is open (the dark popup opens from the light one, as
// ImGui keeps one open popup per level).
void show_popup(host::Ui& ui, text::TextEngine& engine, const Half& half, const std::function<void()>& inside) {
    style_from(ImGui::GetStyle(), half.palette, classic_theme().sizes);
    if (!ImGui::IsPopupOpen(half.popup_id)) ImGui::OpenPopup(half.popup_id);
    const Rect box = moved(popup, half.left);
    ImGui::SetNextWindowPos(ImVec2(box.x0, box.y0));
    ImGui::SetNextWindowSize(ImVec2(box.width(), box.height()));
    if (!ImGui::BeginPopup(half.popup_id, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) return;
    label(ImGui::GetWindowDrawList(), ui.window().pixels_per_point, engine, popup_font, box.x0 + 12, box.y0 + 22,
          "Popup in toolkit.window", half.palette.toolkit_text);
    if (inside) inside();
    ImGui::EndPopup();
}

host::FrameBody body(text::TextEngine& engine) {
    return [&engine](host::Ui& ui) {
        engine.set_pixels_per_point(ui.window().pixels_per_point);
        engine.begin_frame();
        const Half light{classic_theme().light, 0, "##light rows", "##light popup"};
        const Half dark{classic_theme().dark, half_width, "##dark rows", "##dark popup"};
        for (const Half& half : {light, dark}) {
            paint_face(ui, engine, half);
            style_from(ImGui::GetStyle(), half.palette, classic_theme().sizes);
            show_faint_rows(half);
        }
        show_popup(ui, engine, light, [&] { show_popup(ui, engine, dark, {}); });
        apply_style();
    };
}

}  // namespace
}  // namespace harvel::ui::theme::test_window

int main(int argc, char** argv) {
    using namespace harvel::ui;
    return page::run_page_window({.name = "theme window",
                                  .title = "Harvel theme",
                                  .width = theme::test_window::page_width,
                                  .height = theme::test_window::page_height,
                                  .body = theme::test_window::body},
                                 argc, argv);
}
