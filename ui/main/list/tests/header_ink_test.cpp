// Every column title's glyphs reach the screen with ink: the header drawn
// at 100 %, 125 % and 150 % over a hundred frames, each glyph quad of the
// header found inside its draw command's clip and over inked page pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "list_support.h"
#include "ui/host/render/glyph_textures.h"
#include "ui/main/list/columns.h"
#include "ui/memory/labels/label.h"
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

// The glyph quads of a frame that lie in the header's band.
std::vector<SeenQuad> header_quads(const ImDrawData& data, const text::GlyphPages& pages, float band_bottom) {
    std::vector<SeenQuad> seen;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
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

}  // namespace
}  // namespace harvel::ui::list::testing
