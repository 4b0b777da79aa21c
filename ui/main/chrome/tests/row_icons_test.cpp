// The built-in pictures: every name decodes to 16 × 16, only exact names
// are known, and a picture is stretched over any rectangle it is painted in.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "memory_support.h"
#include "ui/main/chrome/row_icons.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::chrome {
namespace {

TEST(ChromeRowIcons, EveryBuiltInPictureIsSixteenSquare) {
    // The pictures the build embeds (chrome/CMakeLists.txt).
    constexpr std::string_view names[] = {"page_white", "page_white_zip", "music",         "application_xp",
                                          "film",       "folder_link",    "folder",        "folder_go",
                                          "tick",       "page_white_stack", "folder_delete", "cross",
                                          "arrow_up",   "arrow_down",     "folder_page"};
    for (std::string_view name : names) {
        // The assert on source ends the test at the first unknown name, because the lines after it
        // dereference the optional.
        const auto source = row_icons(name);
        ASSERT_TRUE(source) << name;
        EXPECT_EQ(source->uri, "bytes://../assets/icons/silk/" + std::string(name) + ".png");
        int width = 0, height = 0, channels = 0;
        // The last argument asks stb for four channels per pixel whatever the file holds, while
        // width and height still report the picture's own size. The pixels belong to the caller,
        // so they are freed before the size checks.
        stbi_uc* pixels = stbi_load_from_memory(source->bytes.data(), static_cast<int>(source->bytes.size()), &width,
                                                &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << name;
        stbi_image_free(pixels);
        EXPECT_EQ(width, 16) << name;
        EXPECT_EQ(height, 16) << name;
    }
}

TEST(ChromeRowIcons, OnlyExactNamesAreKnown) {
    // Each wrong name is one step from a real one: another case, a file ending, nothing at all, a
    // trailing space, and folder_page without its last letter. A lookup that folded case, trimmed
    // or matched prefixes would fail here.
    for (const char* name : {"Tick", "tick.png", "", "tick ", "folder_pag"}) EXPECT_FALSE(row_icons(name)) << name;
    EXPECT_TRUE(row_icons("tick"));
}

class ChromeIconPaint : public memory::testing::MemoryTest {
protected:
    // The textures are dropped while the test's hooks are still set, and only then are the hooks
    // cleared. The upload hook refers to locals of the test body, so it must not stay in the store
    // for a later test.
    void TearDown() override {
        widgets::image_store().drop_textures();
        widgets::image_store().set_texture_hooks({});
        MemoryTest::TearDown();
    }
};

TEST_F(ChromeIconPaint, APictureStretchesOverTheWholeRectangle) {
    // The id is only compared, never read through: it marks the draw commands that paint the
    // picture.
    const auto fake = reinterpret_cast<ImTextureID>(std::uintptr_t{0x5171});
    std::vector<int> uploaded;
    widgets::image_store().set_texture_hooks(
        {.upload = [&](const widgets::DecodedImage& image) -> std::optional<ImTextureID> {
             uploaded.push_back(image.width);
             return fake;
         },
         .release = [](ImTextureID) {}});
    ui::testing::HeadlessWindow window(200, 100);
    std::vector<ImDrawVert> vertices;
    window.on_draw = [&](const ImDrawData& data) {
        for (int l = 0; l < data.CmdListsCount; ++l) {
            const ImDrawList* list = data.CmdLists[l];
            for (const ImDrawCmd& command : list->CmdBuffer) {
                if (command.TextureId != fake) continue;
                // ElemCount counts indices, so a corner shared by two triangles is collected
                // twice, which changes no minimum or maximum.
                for (unsigned i = 0; i < command.ElemCount; ++i) {
                    vertices.push_back(list->VtxBuffer[list->IdxBuffer[static_cast<int>(command.IdxOffset + i)]]);
                }
            }
        }
    };
    const auto source = row_icons("folder_go");
    ASSERT_TRUE(source);
    frame(window, [&](memory::WidgetUi& ui) { paint_icon(ui, ui.painter(), *source, {10, 10, 42, 30}); });
    // The rectangle is 42 - 10 = 32 wide and 30 - 10 = 20 high, so 32 is expected, and a single
    // entry means a single upload.
    EXPECT_EQ(uploaded, std::vector<int>{32}) << "decoded at the rectangle's longer side";
    ASSERT_FALSE(vertices.empty());
    // The bounds start inside out, beyond any expected value, so the first vertex replaces them
    // all.
    float x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9, u0 = 9, v0 = 9, u1 = -9, v1 = -9;
    for (const ImDrawVert& v : vertices) {
        x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y), x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
        u0 = std::min(u0, v.uv.x), v0 = std::min(v0, v.uv.y), u1 = std::max(u1, v.uv.x), v1 = std::max(v1, v.uv.y);
        EXPECT_EQ(v.col, IM_COL32_WHITE) << "untinted";
    }
    EXPECT_EQ((std::array{x0, y0, x1, y1}), (std::array{10.0f, 10.0f, 42.0f, 30.0f}));
    // The texture's full range over a 32 by 20 rectangle shows that the square picture is neither
    // cropped nor fitted inside.
    EXPECT_EQ((std::array{u0, v0, u1, v1}), (std::array{0.0f, 0.0f, 1.0f, 1.0f}));
}

}  // namespace
}  // namespace harvel::ui::chrome
