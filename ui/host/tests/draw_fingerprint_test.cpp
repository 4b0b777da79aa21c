// A frame's fingerprint: the same picture gives the same one, and each
// thing that changes the pixels (a vertex, a colour, a clip, a texture,
// the framebuffer's size, the clear colour) gives another.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

#include "ui/host/render/draw_fingerprint.h"

namespace harvel::ui::host {
namespace {

// Every case starts from one default picture, a filled 20 by 20 rectangle under a clip and a
// texture, and changes a single thing in it. The picture's draw list is built by hand, with no
// ImGui frame run, and handed to draw_fingerprint. The default's fingerprint is taken once and
// each variation is compared with it, so a match names an input the fingerprint overlooks.
struct Picture {
    ImVec2 corner{10, 10};
    ImU32 colour = IM_COL32(200, 0, 0, 255);
    ImVec4 clip{0, 0, 100, 100};
    ImTextureID texture = reinterpret_cast<ImTextureID>(std::intptr_t{7});
    int width = 100;
    int height = 100;
    ClearColour clear{1, 1, 1, 1};
};

std::uint64_t fingerprint_of(const Picture& picture) {
    ImGuiContext* context = ImGui::CreateContext();
    std::uint64_t fingerprint = 0;
    {
        // The list keeps a pointer to shared data owned by the context, so this inner block ends
        // the list's life before DestroyContext frees that data.
        ImDrawList list(ImGui::GetDrawListSharedData());
        // A list made outside a frame has no draw command yet; the reset adds the first one, which
        // the pushes below write their clip and texture into.
        list._ResetForNewFrame();
        list.PushClipRect(ImVec2(picture.clip.x, picture.clip.y), ImVec2(picture.clip.z, picture.clip.w));
        list.PushTextureID(picture.texture);
        list.AddRectFilled(picture.corner, ImVec2(picture.corner.x + 20, picture.corner.y + 20), picture.colour);
        list.PopTextureID();
        list.PopClipRect();
        ImDrawList* lists[] = {&list};
        ImDrawData data;
        data.Valid = true;
        data.CmdLists = lists;
        data.CmdListsCount = 1;
        data.DisplaySize = ImVec2(static_cast<float>(picture.width), static_cast<float>(picture.height));
        data.FramebufferScale = ImVec2(1, 1);
        fingerprint = draw_fingerprint(&data, picture.width, picture.height, picture.clear);
    }
    ImGui::DestroyContext(context);
    return fingerprint;
}

TEST(DrawFingerprint, TheSamePictureOnlyGivesTheSameFingerprint) {
    const std::uint64_t same = fingerprint_of({});
    // The second call builds its own context and list, so nothing left over from the first may
    // enter the result.
    EXPECT_EQ(fingerprint_of({}), same);
    const struct {
        const char* change;
        std::function<void(Picture&)> apply;
    } cases[] = {
        {"a vertex moved by a pixel", [](Picture& p) { p.corner.x += 1; }},
        {"another colour", [](Picture& p) { p.colour = IM_COL32(200, 0, 1, 255); }},
        {"another clip", [](Picture& p) { p.clip.z = 99; }},
        {"another texture", [](Picture& p) { p.texture = reinterpret_cast<ImTextureID>(std::intptr_t{8}); }},
        {"a wider framebuffer", [](Picture& p) { p.width = 101; }},
        {"another clear colour", [](Picture& p) { p.clear[0] = 0.5F; }},
    };
    for (const auto& c : cases) {
        Picture picture;
        c.apply(picture);
        EXPECT_NE(fingerprint_of(picture), same) << c.change;
    }
    EXPECT_NE(draw_fingerprint(nullptr, 100, 100, {1, 1, 1, 1}), same) << "no draw data";
}

}  // namespace
}  // namespace harvel::ui::host
