// The main window's panel over the headless harness and a window-less
// App: the theme's window colour lies under everything over the whole
// window (corner probes), and the menu entry a popup lit in this window
// reaches the screen reader and is taken in the same frame.

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "app/core/app.h"
#include "engine/async/runtime.h"
#include "ipc/request_channel.h"
#include "memory_support.h"
#include "testing/temp_folder.h"
#include "ui/main/frame/main_panel.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::mainframe {
namespace {

using namespace memory::testing;

constexpr float width = 900;
constexpr float height = 600;

// The colour of the first shape drawn over a point: the window's background.
std::optional<ImU32> background_at(const ImDrawData& data, float x, float y) {
    const auto side = [](ImVec2 a, ImVec2 b, float px, float py) {
        return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    };
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList* list = data.CmdLists[l];
        for (int i = 0; i + 2 < list->IdxBuffer.Size; i += 3) {
            const ImDrawVert& a = list->VtxBuffer[list->IdxBuffer[i]];
            const ImDrawVert& b = list->VtxBuffer[list->IdxBuffer[i + 1]];
            const ImDrawVert& c = list->VtxBuffer[list->IdxBuffer[i + 2]];
            const float d1 = side(a.pos, b.pos, x, y), d2 = side(b.pos, c.pos, x, y), d3 = side(c.pos, a.pos, x, y);
            const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(negative && positive)) return a.col;
        }
    }
    return std::nullopt;
}

class MainPanelTest : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        theme::publish(theme::classic_theme());
        theme::set_dark_mode(false);
        auto [sender, receiver] = ipc::make_request_channel();
        app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
        links.has_window = false;
        links.list_path = folder.path() / "downloads.json";
        app = app::App::create(std::move(links), {});
    }
    void TearDown() override {
        memory::ui_access::set_bridge_active(false);
        MemoryTest::TearDown();
    }

    harvel::testing::TempFolder folder;
    engine::Runtime runtime{1};
    std::unique_ptr<app::App> app;
    MainWindowState state;
    ui::testing::HeadlessWindow window{width, height};
};

// The suite's name is what `ctest -R frames` finds.
using frames_main = MainPanelTest;

TEST_F(frames_main, ThePanelCoversTheWholeWindowInItsBackground) {
    engine();
    std::vector<std::optional<ImU32>> corners;
    window.on_draw = [&](const ImDrawData& data) {
        corners.clear();
        for (const auto [x, y] : std::array<std::array<float, 2>, 4>{
                 {{0.5F, 0.5F}, {width - 0.5F, 0.5F}, {0.5F, height - 0.5F}, {width - 0.5F, height - 0.5F}}}) {
            corners.push_back(background_at(data, x, y));
        }
    };
    for (const bool dark : {false, true}) {
        theme::set_dark_mode(dark);
        frame(window, [&](memory::WidgetUi& ui) { main_window_panel(*app, ui, state); });
        ASSERT_EQ(corners.size(), 4U);
        for (const auto& corner : corners) {
            EXPECT_EQ(corner, std::optional<ImU32>(theme::active_palette().window)) << "dark " << dark;
        }
    }
}

TEST_F(frames_main, TheLitMenuEntryReachesTheScreenReader) {
    engine();
    memory::ui_access::set_bridge_active(true);
    constexpr memory::UiId entry = 0x1177;
    std::uint64_t key = 0;
    bool kept = true;
    const auto pass = [&](bool lit) {
        frame(window, [&](memory::WidgetUi& ui) {
            key = ui.window_key();
            if (lit) ui.store().put(memory::pair_id("menu-lit-item", key), memory::WidgetId{entry});
            main_window_panel(*app, ui, state);
            kept = ui.store().get<memory::WidgetId>(memory::pair_id("menu-lit-item", key)).has_value();
        });
    };
    pass(true);
    EXPECT_FALSE(kept) << "taken in the frame";
    EXPECT_EQ(memory::ui_access::last_tree(key).active_descendant, entry);
    pass(false);
    EXPECT_EQ(memory::ui_access::last_tree(key).active_descendant, 0U) << "gone the frame after the menu closed";
}

}  // namespace
}  // namespace harvel::ui::mainframe
