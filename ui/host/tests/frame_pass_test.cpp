// A window's frame through the headless harness: the body sees its events
// in order and ImGui its input, a discarded pass reruns with the same input
// and only the last is drawn, end-of-frame hooks run once after the pass,
// and secondary windows are asked for from the frame. Pixels go to the GPU
// premultiplied.

#include <gtest/gtest.h>
#include <imgui.h>

#include "ui/host/render/premultiply.h"
#include "ui/testing/headless_window.h"

namespace harvel::ui::host {
namespace {

using harvel::ui::testing::HeadlessWindow;

// Each test queues input on a HeadlessWindow, runs a frame with a lambda as its body, and then
// checks what the body, ImGui or the harness recorded. What the body sees is copied into locals
// and compared once the frame is over. One call to frame may run the body several times, so bodies
// that behave differently on a rerun count their passes. The premultiply test at the end needs no
// window and checks pixel bytes alone.
TEST(FramePass, TheBodySeesItsEventsInOrderAndImGuiItsInput) {
    HeadlessWindow window(400, 300, 1.5F);
    window.push(PointerMoved{.x = 10, .y = 20});
    window.push(TextEvent{U'\U0001F600'});  // beyond 16 bits: kept whole
    window.push(PointerButtonEvent{.button = PointerButton::Primary, .pressed = true, .modifiers = {}});
    window.push(WheelEvent{.x = 0, .y = -2, .modifiers = {}});
    std::vector<std::size_t> kinds;
    char32_t text = 0;
    ImVec2 pointer;
    ImVec2 display;
    float wheel = 0;
    bool primary_down = false;
    window.frame([&](Ui& ui) {
        for (const auto& event : ui.input().events) kinds.push_back(event.index());
        text = std::get<TextEvent>(ui.input().events[1]).code_point;
        const ImGuiIO& io = ImGui::GetIO();
        pointer = io.MousePos;
        display = io.DisplaySize;
        wheel = io.MouseWheel;
        primary_down = io.MouseDown[0];
        EXPECT_EQ(ui.window().pixels_per_point, 1.5F);
        EXPECT_EQ(ui.window().frame_number, 1U);
    });
    // The numbers are the types' positions in the event variant: 2 is PointerMoved, 1 TextEvent, 4
    // PointerButtonEvent and 5 WheelEvent. Reordering the variant's alternatives breaks this line
    // although the events still arrive in order.
    EXPECT_EQ(kinds, (std::vector<std::size_t>{2, 1, 4, 5}));
    EXPECT_EQ(text, U'\U0001F600');
    EXPECT_EQ(pointer.x, 10);
    EXPECT_EQ(pointer.y, 20);
    // The size stays 400 by 300 at a scale of 1.5: ImGui lays out in points, and the scale reaches
    // the body separately as pixels_per_point.
    EXPECT_EQ(display.x, 400);
    EXPECT_EQ(display.y, 300);
    EXPECT_EQ(wheel, -2);
    EXPECT_TRUE(primary_down);

    // Starts as true so that a body that never ran fails the check too.
    bool events_again = true;
    window.frame([&](Ui& ui) { events_again = !ui.input().events.empty(); });
    EXPECT_FALSE(events_again) << "a frame's events are its own";
}

TEST(FramePass, ADiscardedPassRunsAgainWithTheSameInputAndOnlyTheLastIsDrawn) {
    HeadlessWindow window(200, 100);
    window.push(TextEvent{'q'});
    int passes = 0;
    std::vector<std::size_t> events_seen;
    const auto result = window.frame([&](Ui& ui) {
        ++passes;
        events_seen.push_back(ui.input().events.size());
        // The first pass paints a box and asks to be discarded; the second paints two.
        ui.painter().AddRectFilled(ImVec2(0, 0), ImVec2(10, 10), IM_COL32(255, 0, 0, 255));
        if (passes == 1) {
            // Emptying the events here must not reach the rerun: each pass gets the frame's full
            // input again, hence the {1, 1} expected below.
            ui.input().events.clear();  // a widget took the event
            ui.discard_pass();
        } else {
            ui.painter().AddRectFilled(ImVec2(20, 0), ImVec2(30, 10), IM_COL32(0, 255, 0, 255));
        }
    });
    EXPECT_EQ(result.passes, 2);
    EXPECT_EQ(events_seen, (std::vector<std::size_t>{1, 1}));
    ASSERT_NE(result.draw_data, nullptr);
    // The first pass drew one box and the second two, so 12 vertices here would mean that the
    // discarded pass was kept.
    EXPECT_EQ(result.draw_data->TotalVtxCount, 8) << "two boxes of four vertices: the last pass only";

    int discarding = 0;
    window.frame([&](Ui& ui) {
        ++discarding;
        ui.discard_pass();
    });
    // The cap on passes is what ends the frame when the body asks for a discard each time.
    EXPECT_EQ(discarding, max_passes) << "a body that keeps discarding is drawn anyway";
}

TEST(FramePass, EndOfFrameHooksRunOnceAfterThePassByName) {
    HeadlessWindow window(200, 100);
    std::vector<std::string> ran;
    int passes = 0;
    window.frame([&](Ui& ui) {
        ++passes;
        ui.at_frame_end("picker", [&] { ran.push_back("picker first"); });
        ui.at_frame_end("picker", [&] { ran.push_back("picker"); });
        ui.at_frame_end("drag", [&] { ran.push_back("drag"); });
        EXPECT_TRUE(ran.empty()) << "not during the pass";
        if (passes == 1) ui.discard_pass();
    });
    // Two passes register six hooks, yet two run: a later hook replaces an earlier one of the same
    // name, and the discarded pass adds no extra runs. "drag" was registered last but runs first,
    // so the order follows the names.
    EXPECT_EQ(ran, (std::vector<std::string>{"drag", "picker"}));
}

TEST(FramePass, SecondaryWindowsAreAskedForFromTheFrame) {
    HeadlessWindow window(200, 100);
    window.frame([](Ui& ui) {
        ui.show_window(7, app_viewport(), {});
        ui.show_window(9, app_viewport(), {});
    });
    EXPECT_EQ(window.shown_windows(), (std::vector<WindowId>{7, 9}));
    // A secondary window has to be asked for again in each frame; one frame without the call
    // empties the list.
    window.frame([](Ui&) {});
    EXPECT_TRUE(window.shown_windows().empty());
}

TEST(FramePass, ThePainterRecordSeesEveryFrame) {
    HeadlessWindow window(200, 100);
    int draws = 0;
    int vertices = 0;
    window.on_draw = [&](const ImDrawData& data) {
        ++draws;
        vertices = data.TotalVtxCount;
    };
    window.frame([](Ui& ui) { ui.painter().AddCircleFilled(ImVec2(50, 50), 20, IM_COL32_WHITE); });
    EXPECT_EQ(draws, 1);
    // The number of vertices in a circle depends on how ImGui divides it into segments, so only
    // their presence is checked.
    EXPECT_GT(vertices, 0);
}

TEST(Premultiply, ColourIsMultipliedByAlphaRoundedToTheNearest) {
    struct Case {
        std::array<std::uint8_t, 4> straight;
        std::array<std::uint8_t, 4> premultiplied;
    };
    // The last case pins the rounding at alpha 127: 1 * 127 / 255 is 0.498 and gives 0, 2 gives
    // 0.996 and so 1, and 3 gives 1.49 and so 1. Cutting off the fraction would turn the middle
    // value into 0. Alpha itself is left as it was.
    for (const Case& c : {Case{{255, 0, 0, 128}, {128, 0, 0, 128}}, Case{{255, 255, 255, 0}, {0, 0, 0, 0}},
                          Case{{200, 100, 50, 255}, {200, 100, 50, 255}}, Case{{1, 2, 3, 127}, {0, 1, 1, 127}}}) {
        EXPECT_EQ(premultiplied(c.straight), std::vector<std::uint8_t>(c.premultiplied.begin(), c.premultiplied.end()));
    }
}

}  // namespace
}  // namespace harvel::ui::host
