// Text on the painter goes through our own engine: a label in a
// right-to-left frame ends where its start would be mirrored, and its glyph
// quads reach the draw list as textured quads of their pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "i18n/ui_locale.h"
#include "paint_support.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::widgets {
namespace {

class PaintedText : public testing::DrawListTest {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        auto made = text::TextEngine::create({});
        // A failed assertion here ends SetUp and googletest skips the test body, so no test runs
        // with a null engine.
        ASSERT_TRUE(made);
        engine = std::move(*made);
        engine->refresh_fonts("en");
        engine->begin_frame();
    }
    void TearDown() override {
        while (pop_mirror()) {
        }
        i18n::set_ui_language("en");
        // The rig goes last because it destroys the ImGui context.
        DrawListTest::TearDown();
    }
    std::unique_ptr<text::TextEngine> engine;
    std::vector<text::GlyphQuad> quads;
    text::FitAudit audit_off{std::nullopt};
};

TEST_F(PaintedText, LabelMirrorsInTheInnermostFrameAndDrawsItsGlyphPages) {
    const text::Font font{"tahoma", 8};
    // The canvas points at the fixture's engine, quads and audit, so labels painted through it
    // collect their glyphs in the same vector.
    text::TextCanvas canvas{.engine = engine.get(), .quads = &quads, .clip = {0, 0, 300, 100}, .audit = &audit_off};
    const text::TextRect plain = paint_label(painter(), canvas, font, 10, 5, "Completed", theme::white);
    EXPECT_EQ(plain.x0, 10);

    i18n::set_ui_language("fa");
    MirrorScope frame(0, 300);
    // Drops the plain label's glyphs, so the checks below see the mirrored ones alone.
    quads.clear();
    const text::TextRect mirrored = paint_label(painter(), canvas, font, 10, 5, "Completed", theme::white);
    // The label's start at 10 becomes its end, 300 - 10 = 290, whatever width the fonts give it.
    EXPECT_NEAR(mirrored.x1, 290, 0.5);
    // One entry per label: the record is not cleared in between, so index 1 is the mirrored one.
    ASSERT_EQ(record().size(), 2u);
    EXPECT_EQ(record()[1].kind, "text");
    EXPECT_EQ(record()[1].text, "Completed");

    ASSERT_FALSE(quads.empty());
    std::vector<std::uint16_t> asked;
    draw_glyph_quads(painter(), quads, [&](std::uint16_t page) {
        asked.push_back(page);
        return reinterpret_cast<ImTextureID>(std::uintptr_t{100} + page);
    });
    EXPECT_EQ(asked.size(), quads.size());
    // Four vertices per quad and no others, so painting the labels added no geometry to the list
    // itself.
    EXPECT_EQ(list().VtxBuffer.Size, static_cast<int>(quads.size() * 4));
    EXPECT_EQ(list().VtxBuffer[0].pos.x, quads[0].x0);
    const auto page_texture = reinterpret_cast<ImTextureID>(std::uintptr_t{100} + quads.back().page);
    const auto& commands = list().CmdBuffer;
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [&](const ImDrawCmd& c) {
        // Commands without elements draw nothing, so a matching texture alone is not enough.
        return c.TextureId == page_texture && c.ElemCount > 0;
    }));
}

}  // namespace
}  // namespace harvel::ui::widgets
