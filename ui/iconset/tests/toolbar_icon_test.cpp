// The toolbar's icons: the drawn icon without a set, the set's picture for
// the eleven toolbar ids with the set's tints when disabled, the drawn
// icon for the other ids and for a name the set lacks, and the images kept
// until the theme changes.

#include <gtest/gtest.h>

#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/iconset/icon_texture.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::icons {
namespace {

class ToolbarIcons : public ::testing::Test {
protected:
    void SetUp() override {
        widgets::image_store().set_texture_hooks(
            {.upload = [this](const widgets::DecodedImage& image) -> std::optional<ImTextureID> {
                 uploaded.push_back(image.width);
                 return reinterpret_cast<ImTextureID>(uploaded.size());
             },
             .release = [](ImTextureID) {}});
        theme::set_dark_mode(false);
    }
    void TearDown() override {
        widgets::image_store().set_texture_hooks({});
        theme::publish(theme::classic_theme());
    }
    void use_set(std::optional<std::string> set, theme::IconMode style = theme::IconMode::colour) {
        theme::Theme t = theme::classic_theme();
        t.id = "toolbar-test-" + set.value_or("none");
        t.icon_set = std::move(set);
        t.icons = style;
        t.light.text = theme::rgb(0x20, 0x20, 0x20);
        t.light.icon_disabled = theme::rgb(0x90, 0x90, 0x90);
        theme::publish(std::move(t));
    }
    const ToolbarImage& image(DrawnIcon id, bool enabled, int pixels = 24) {
        const auto& made = toolbar_icon(id, enabled, pixels);
        EXPECT_TRUE(made);
        static const ToolbarImage none;
        return made ? *made : none;
    }
    std::vector<int> uploaded;
};

TEST_F(ToolbarIcons, WithoutASetEveryButtonShowsItsDrawnIcon) {
    use_set(std::nullopt);
    EXPECT_EQ(image(DrawnIcon::add_url, true).name, "bytes://qrv/toolbar/add-url-on-9ad9b07fb4c0.svg");
    EXPECT_FALSE(image(DrawnIcon::add_url, true).from_set);
    EXPECT_EQ(image(DrawnIcon::add_url, true).tint, theme::white);
    EXPECT_EQ(image(DrawnIcon::stop, false).name, "bytes://qrv/toolbar/stop-off-909090" +
                                                      theme::color_hex(theme::current().light.icon_disabled_end)
                                                          .substr(1, 6) +
                                                      ".svg");
    EXPECT_EQ(uploaded.back(), 24);  // drawn at the button's pixels
}

TEST_F(ToolbarIcons, LunasPicturesForTheToolbarFadedWhenDisabledTheRestDrawn) {
    use_set("luna");
    const ToolbarImage on = image(DrawnIcon::resume, true);
    const ToolbarImage off = image(DrawnIcon::resume, false);
    EXPECT_TRUE(on.from_set);
    EXPECT_EQ(on.name, "tb-resume");
    EXPECT_EQ(on.tint, theme::white);
    EXPECT_EQ(off.texture.id, on.texture.id);  // the same picture
    EXPECT_EQ(off.tint, themeicons::disabled_picture_tint);
    EXPECT_EQ(on.texture.width, toolbar_set_pixels);
    EXPECT_FALSE(image(DrawnIcon::page_proxy, true).from_set);
    EXPECT_TRUE(image(DrawnIcon::page_proxy, true).name.starts_with("bytes://qrv/toolbar/page-proxy-on-"));
}

TEST_F(ToolbarIcons, MetroRecoloursItsOneColourPicturesInTheTextColour) {
    use_set("metro");
    const ToolbarImage on = image(DrawnIcon::stop, true);
    const ToolbarImage off = image(DrawnIcon::stop, false);
    EXPECT_TRUE(on.from_set);
    EXPECT_NE(off.texture.id, on.texture.id);  // made again in the disabled colour
    EXPECT_EQ(on.tint, theme::white);          // opaque colours: white with their alpha
    // Metro has no 24 slot of tb-start-queue, and its 16 one is taken.
    EXPECT_TRUE(image(DrawnIcon::start_queue, true).from_set);
}

TEST_F(ToolbarIcons, ImagesAreKeptUntilTheThemeChanges) {
    use_set(std::nullopt, theme::IconMode::mono);
    const std::string name = image(DrawnIcon::options, true).name;
    EXPECT_EQ(name, "bytes://qrv/toolbar/options-on-202020202020.svg");
    const std::size_t made = uploaded.size();
    for (int frame = 0; frame < 3; ++frame) (void)image(DrawnIcon::options, true);
    EXPECT_EQ(uploaded.size(), made);
    use_set(std::nullopt, theme::IconMode::colour);
    EXPECT_EQ(image(DrawnIcon::options, true).name, "bytes://qrv/toolbar/options-on-7883c29b84d0.svg");
}

}  // namespace
}  // namespace harvel::ui::icons
