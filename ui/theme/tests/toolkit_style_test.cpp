// ImGui's own style from a palette and the sizes: the map of the toolkit
// colours, premultiplied defaults, outlines and the whole-point radii.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/theme/toolkit_style.h"

namespace harvel::ui::theme {
namespace {

// Rounds ImGui's float channels back to bytes, so that colours can be compared exactly with the
// palette's packed ones.
ImU32 packed(const ImVec4& colour) { return ImGui::ColorConvertFloat4ToU32(colour); }

TEST(ToolkitStyle, TheNineToolkitColoursLandInTheirSlots) {
    for (const bool dark : {false, true}) {
        const Palette& palette = dark ? classic_theme().dark : classic_theme().light;
        ImGuiStyle style;
        style_from(style, palette, classic_theme().sizes);
        for (const auto& entry : toolkit_colours()) {
            for (const ImGuiCol slot : entry.slots)
                EXPECT_EQ(packed(style.Colors[slot]), imgui_drawable(palette, entry.field)) << slot;
        }
        EXPECT_EQ(packed(style.Colors[ImGuiCol_WindowBg]), palette.toolkit_panel);
        EXPECT_EQ(packed(style.Colors[ImGuiCol_PopupBg]), palette.toolkit_window);
        EXPECT_EQ(packed(style.Colors[ImGuiCol_Text]), palette.toolkit_text);
        EXPECT_EQ(packed(style.Colors[ImGuiCol_Header]), palette.selection);
        // ImGui multiplies only a colour's alpha by these two, which would leave premultiplied
        // channels at full strength. At 1 they change nothing.
        EXPECT_EQ(style.Alpha, 1.0f);
        EXPECT_EQ(style.DisabledAlpha, 1.0f);
        EXPECT_EQ(style.WindowBorderSize, 1.0f);
    }
}

// As the renderer blends: the top colour plus the rest of what lies under.
static_assert(composite_over(rgba(13, 38, 64, 64), white) == rgb(204, 229, 255));
// Alpha 0 hides nothing below, so the channels simply add: 5 + 0xf0 = 0xf5.
static_assert(composite_over(rgba(5, 5, 5, 0), rgb(0xf0, 0xf0, 0xf0)) == rgb(0xf5, 0xf5, 0xf5));
// Alpha is blended by the same rule: a fully transparent top leaves the 40 below it as it was.
static_assert(composite_over(transparent, rgba(0, 0, 0, 40)) == rgba(0, 0, 0, 40));

TEST(ToolkitStyle, AColourImGuiWouldSkipIsLaidOverThePanel) {
    // ImGui draws no shape of alpha 0: the light faint grey, which adds 5,
    // becomes what it gives over toolkit.panel #f0f0f0.
    ImGuiStyle light;
    style_from(light, classic_theme().light, classic_theme().sizes);
    EXPECT_EQ(packed(light.Colors[ImGuiCol_TableRowBgAlt]), rgb(0xf5, 0xf5, 0xf5));
    // Opaque, translucent and fully transparent colours go as they are.
    Palette palette = classic_theme().light;
    // Transparent has alpha 0 like the faint grey, but its channels are 0 too, so it adds nothing
    // and needs no laying over the panel.
    for (const Colour colour : {rgb(0x3e, 0x3e, 0x3e), rgba(0, 0, 0, 40), transparent}) {
        palette.toolkit_faint = colour;
        EXPECT_EQ(imgui_drawable(palette, &Palette::toolkit_faint), colour);
    }
    // Red overflows, 0xfd + 5 = 0x102, and is held at 0xff. The others just add: 0x10 becomes 0x15
    // and 0x80 becomes 0x85. The panel is changed as well, which shows that it is read from the
    // palette passed in.
    palette.toolkit_panel = rgb(0xfd, 0x10, 0x80);
    palette.toolkit_faint = rgba(5, 5, 5, 0);
    EXPECT_EQ(imgui_drawable(palette, &Palette::toolkit_faint), rgb(0xff, 0x15, 0x85)) << "each channel at most 255";
}

TEST(ToolkitStyle, FramesHaveAnOutlineOnlyWhereTheWidgetBorderShows) {
    ImGuiStyle style;
    style_from(style, classic_theme().light, classic_theme().sizes);  // #00000000
    EXPECT_EQ(style.FrameBorderSize, 0.0f);
    // The same style object is used again, so the border size has to be set on each call and not
    // merely left at an earlier value.
    style_from(style, classic_theme().dark, classic_theme().sizes);  // #6a6a6a
    EXPECT_EQ(style.FrameBorderSize, 1.0f);
}

TEST(ToolkitStyle, ImGuisOwnColoursArePremultiplied) {
    ImGuiStyle style;
    style_colours(style, classic_theme().dark);
    ImGuiStyle straight;
    ImGui::StyleColorsDark(&straight);
    const ImVec4 ours = style.Colors[ImGuiCol_FrameBgHovered];
    const ImVec4 theirs = straight.Colors[ImGuiCol_FrameBgHovered];
    // An opaque colour is the same premultiplied or straight, so the check below would prove
    // nothing. This stops the test if ImGui's default is no longer translucent.
    ASSERT_LT(theirs.w, 1.0f);
    EXPECT_FLOAT_EQ(ours.x, theirs.x * theirs.w);
    EXPECT_FLOAT_EQ(ours.w, theirs.w);
}

TEST(ToolkitStyle, RadiiAreWholePointsWithinAByte) {
    struct Case {
        float toolkit;
        float popup;
        float frame_rounding;
        float popup_rounding;
    };
    // Halves go up, so 2.5 becomes 3, while 3.49 goes down to 3. Out of range values stop at the
    // ends, -3 at 0 and 300 at 255, and NAN becomes 0.
    const Case cases[] = {{2, 4, 2, 4}, {2.5f, 3.49f, 3, 3}, {-3, 300, 0, 255}, {NAN, 1, 0, 1}};
    for (const auto& c : cases) {
        Sizes sizes = classic_theme().sizes;
        sizes.radius_toolkit = c.toolkit;
        sizes.radius_popup = c.popup;
        ImGuiStyle style;
        style_from(style, classic_theme().light, sizes);
        // One toolkit radius sets frames, grabs and tabs alike; popups take their own, so each row
        // tests two separate values.
        EXPECT_EQ(style.FrameRounding, c.frame_rounding) << c.toolkit;
        EXPECT_EQ(style.GrabRounding, c.frame_rounding) << c.toolkit;
        EXPECT_EQ(style.TabRounding, c.frame_rounding) << c.toolkit;
        EXPECT_EQ(style.PopupRounding, c.popup_rounding) << c.popup;
    }
}

}  // namespace
}  // namespace harvel::ui::theme
