// Every column title's glyphs reach the screen with ink: the header drawn
// at 100 %, 125 % and 150 % over a hundred frames, each glyph quad of the
// header found inside its draw command's clip and over inked page pixels;
// and drawn by the real renderer in a window on Xvfb, over OpenGL and
// OpenGL ES, each glyph quad of the header over inked framebuffer pixels
// wherever along the window's width the header lies.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "list_support.h"
#include "testing/temp_folder.h"
#include "ui/host/render/glyph_textures.h"
#include "ui/host/window_host.h"
#include "ui/main/list/columns.h"
#include "ui/memory/labels/label.h"
#include "ui/testing/xvfb_rig.h"
#include "ui/text/text_paint.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::list::testing {
namespace {

struct SeenQuad {
    float x0, y0, x1, y1;
    bool inside_clip;
    bool inked;
};

bool page_inked(const text::GlyphPages& pages, std::uint16_t page, float u0, float v0, float u1, float v1) {
    if (page >= pages.page_count()) return false;
    const auto& pixels = pages.page_pixels(page);
    constexpr int size = text::glyph_page_size;
    const int x0 = static_cast<int>(std::lround(u0 * size)), x1 = static_cast<int>(std::lround(u1 * size));
    const int y0 = static_cast<int>(std::lround(v0 * size)), y1 = static_cast<int>(std::lround(v1 * size));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pixels[(std::size_t(y) * size + x) * 4 + 3] != 0) return true;
    return false;
}

// The glyph quads of a draw list that lie in the header's band, added to `seen`.
void header_quads(const ImDrawList& list, const text::GlyphPages& pages, float band_bottom,
                  std::vector<SeenQuad>& seen) {
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback) continue;
        std::optional<std::uint16_t> page;
        for (std::uint16_t p = 0; p < pages.page_count(); ++p)
            if (host::glyph_page_texture(p) == cmd.TextureId) page = p;
        if (!page) continue;
        for (unsigned i = 0; i + 6 <= cmd.ElemCount; i += 6) {
            const ImDrawVert* v[6];
            for (int k = 0; k < 6; ++k) v[k] = &list.VtxBuffer[cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + i + k]];
            float x0 = v[0]->pos.x, y0 = v[0]->pos.y, x1 = x0, y1 = y0;
            float u0 = v[0]->uv.x, v0 = v[0]->uv.y, u1 = u0, v1 = v0;
            for (const ImDrawVert* p : v) {
                x0 = std::min(x0, p->pos.x), x1 = std::max(x1, p->pos.x);
                y0 = std::min(y0, p->pos.y), y1 = std::max(y1, p->pos.y);
                u0 = std::min(u0, p->uv.x), u1 = std::max(u1, p->uv.x);
                v0 = std::min(v0, p->uv.y), v1 = std::max(v1, p->uv.y);
            }
            if (y0 >= band_bottom) continue;
            const ImVec4& c = cmd.ClipRect;
            seen.push_back({x0, y0, x1, y1, x0 >= c.x && x1 <= c.z && y0 >= c.y && y1 <= c.w,
                            page_inked(pages, *page, u0, v0, u1, v1)});
        }
    }
}

// The glyph quads of a frame that lie in the header's band.
std::vector<SeenQuad> header_quads(const ImDrawData& data, const text::GlyphPages& pages, float band_bottom) {
    std::vector<SeenQuad> seen;
    for (int l = 0; l < data.CmdListsCount; ++l) header_quads(*data.CmdLists[l], pages, band_bottom, seen);
    return seen;
}

std::size_t inked_glyphs(text::TextEngine& engine, const std::string& title) {
    const text::TextLayout layout = text::layout_line(engine, memory::winui::body_font(), title, 0);
    std::vector<text::GlyphQuad> quads;
    engine.glyph_quads(*layout.line, 0, 0, 0, quads);
    return quads.size();
}

class HeaderInk : public ListTest, public ::testing::WithParamInterface<float> {};

TEST_P(HeaderInk, EveryTitleGlyphIsDrawnInEveryFrame) {
    const float scale = GetParam();
    window.emplace(2600.0f, 600.0f, scale);
    engine().set_pixels_per_point(scale);
    for (std::uint64_t column = 0; column < view.layout.widths.size(); ++column) view.layout.widths[column] = 170;
    std::size_t checked = 0;
    std::vector<SeenQuad> seen;
    window->on_draw = [&](const ImDrawData& data) { seen = header_quads(data, engine().pages(), 2 + 20); };
    for (int frame = 0; frame < 100; ++frame) {
        engine().begin_frame();
        // The pointer wanders over the header now and then, as a user's does.
        if (frame % 10 == 5) window->push(memory::testing::move_to(40.0f + frame * 8, header_y()));
        window->advance(std::chrono::milliseconds(16));
        window->frame([&](host::Ui& host) {
            memory::WidgetUi ui(host, &engine(), &record);
            widgets::MirrorScope mirror(0, 2600);
            download_list(outcome, ui, Rect{0, 0, 2600, 600}, view, rows, selection, focused,
                          [](std::size_t) { return std::string(); });
        });
        for (const ColumnSpan& span : column_spans(2, view)) {
            if (span.right > 2500) break;
            const std::string title = column_title(span.column);
            const std::size_t expected = inked_glyphs(engine(), title);
            std::size_t shown = 0;
            for (const SeenQuad& q : seen) {
                const float middle = (q.x0 + q.x1) / 2;
                if (middle > span.left && middle < span.right && q.inside_clip && q.inked) ++shown;
            }
            ++checked;
            ASSERT_EQ(shown, expected) << "\"" << title << "\" at " << scale * 100 << " % in frame " << frame;
        }
    }
    EXPECT_GE(checked, 100 * shown_columns(view).size()) << "every shown column was looked at";
}

INSTANTIATE_TEST_SUITE_P(Scales, HeaderInk, ::testing::Values(1.0f, 1.25f, 1.5f));

// How far a glyph's pixels must stand from the header's face to count as ink.
constexpr int least_ink = 60;

bool screen_inked(const ui::testing::Pixels& pixels, const SeenQuad& q, const std::array<int, 4>& face) {
    for (int y = static_cast<int>(std::floor(q.y0)); y < static_cast<int>(std::ceil(q.y1)); ++y)
        for (int x = static_cast<int>(std::floor(q.x0)); x < static_cast<int>(std::ceil(q.x1)); ++x) {
            const auto pixel = pixels.at(x, y);
            if (std::abs(pixel[0] - face[0]) + std::abs(pixel[1] - face[1]) + std::abs(pixel[2] - face[2]) >= least_ink)
                return true;
        }
    return false;
}

// The real renderer over each way of making its context, in a window as
// wide as the screen the window tests use: the header slides a pixel a
// frame across a column's width, so that the titles' glyphs stand at every
// whole-pixel place out to the window's right edge. A glyph a pixel wide
// ("l", "i") is lost on screen where the renderer's vertices lose
// precision far from the origin, as they did at medium precision on ES.
class HeaderInkOnScreen : public ListTest, public ::testing::WithParamInterface<host::ContextRoad> {};

TEST_P(HeaderInkOnScreen, EveryTitleGlyphLeavesInkOnTheScreen) {
    constexpr int width = 1600, height = 240, column_width = 170, frames = column_width;
    harvel::testing::TempFolder folder;
    auto rig = ui::testing::XvfbRig::start(folder.path(), "1600x1000x24");
    if (!rig) HARVEL_WITHOUT_DISPLAY(rig.error());
    auto opened = host::WindowHost::open(GetParam());
    ASSERT_TRUE(opened) << opened.error().user_text();
    host::WindowHost& host = **opened;
    host.set_text_engine(&engine());
    host::WindowDescription description = host::app_viewport();
    description.title = "header ink";
    description.inner_size = host::Size{width, height};
    ASSERT_TRUE(host.open_main(description, 1));
    std::ranges::fill(view.layout.widths, static_cast<float>(column_width));

    int frame = 0;
    std::vector<SeenQuad> seen;
    std::size_t checked = 0;
    std::vector<std::string> missing;
    auto ran = host.run({
        .logic = {},
        .update = [&](host::Ui& host_ui) {
            engine().set_pixels_per_point(host_ui.window().pixels_per_point);
            engine().begin_frame();
            const float left = static_cast<float>(frame);
            {
                memory::WidgetUi ui(host_ui, &engine(), &record);
                widgets::MirrorScope mirror(0, static_cast<float>(width));
                download_list(outcome, ui, Rect{left, 0, static_cast<float>(width), static_cast<float>(height)}, view,
                              rows, selection, focused, [](std::size_t) { return std::string(); });
            }
            seen.clear();
            header_quads(host_ui.painter(), engine().pages(), 2 + 20, seen);
            host_ui.frame_context().request_repaint_after(std::chrono::milliseconds(0));
        },
        .close_asked = {},
        .keep_running = [&] { return frame < frames; },
        .after_draw = [&](host::WindowId, int drawn_width, int drawn_height) {
            const ui::testing::Pixels pixels = ui::testing::read_framebuffer(drawn_width, drawn_height);
            // The header's face, left of the first title.
            const auto face = pixels.at(frame + 3, 4);
            for (const SeenQuad& q : seen) {
                if (q.x1 > static_cast<float>(drawn_width) - 1 || !q.inside_clip || !q.inked) continue;
                ++checked;
                if (screen_inked(pixels, q, face)) continue;
                // The first frame that lost a glyph is kept for a look.
                if (missing.empty()) ui::testing::write_png("header_ink_on_screen.png", pixels);
                std::ostringstream where;
                where << "x " << q.x0 << ".." << q.x1 << " in frame " << frame;
                missing.push_back(where.str());
            }
            ++frame;
        },
        .redraw_unchanged = true,
        .card_reset = {}});
    ASSERT_TRUE(ran) << (ran ? "" : ran.error().user_text());
    EXPECT_GT(checked, static_cast<std::size_t>(frames) * 50) << "the titles' glyphs were looked at on screen";
    EXPECT_TRUE(missing.empty()) << missing.size() << " glyphs left no ink, the first at " << missing.front();
}

INSTANTIATE_TEST_SUITE_P(Roads, HeaderInkOnScreen, ::testing::Values(host::ContextRoad::Glx, host::ContextRoad::Egl),
                         [](const ::testing::TestParamInfo<host::ContextRoad>& road) {
                             return std::string(road.param == host::ContextRoad::Glx ? "OpenGl" : "OpenGlEs");
                         });

}  // namespace
}  // namespace harvel::ui::list::testing
