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
#include "ui/testing/draw_probe.h"
#include "ui/theme/publication.h"

namespace harvel::ui::mainframe {
namespace {

using namespace memory::testing;

constexpr float width = 900;
constexpr float height = 600;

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
    std::array<std::optional<ImU32>, 4> corners;
    window.on_draw = [&](const ImDrawData& data) { corners = ui::testing::corner_colours(data, width, height); };
    for (const bool dark : {false, true}) {
        theme::set_dark_mode(dark);
        frame(window, [&](memory::WidgetUi& ui) { main_window_panel(*app, ui, state); });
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
