// The main window's panel over the headless harness and a window-less
// App: the theme's window colour lies under everything over the whole
// window (corner probes), and the menu entry a popup lit in this window
// reaches the screen reader and is taken in the same frame; a `show`
// word's menu opens for the rows shown, or not at all when none shows.

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "app/core/app.h"
#include "engine/async/runtime.h"
#include "ipc/request_channel.h"
#include "memory_support.h"
#include "testing/temp_folder.h"
#include "ui/main/frame/main_panel.h"
#include "ui/main/list/columns.h"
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

TEST_F(frames_main, AShowWordsMenuOpensForTheRowsShownOrNotAtAll) {
    engine();
    for (const char* name : {"a.zip", "b.iso"}) {
        app->items.push_back(model::Item::create(app->next_id++, *engine::Url::parse("http://127.0.0.1/x"),
                                                 folder.path() / name, {}));
    }
    const auto all = app::show::ListMenu{.row = std::nullopt, .x = 360, .y = 220, .select_only = false,
                                         .select_all = true, .submenu = std::nullopt};
    const auto pass = [&] { frame(window, [&](memory::WidgetUi& ui) { main_window_panel(*app, ui, state); }); };

    // Every row filtered out: "context:all" selects what shows and opens nothing.
    pass();
    state.list.filters[0] = list::ColumnFilter::containing("no such name");
    app->show_menu_ask = all;
    pass();
    EXPECT_FALSE(app->show_menu_ask) << "taken";
    EXPECT_FALSE(state.popup);
    EXPECT_TRUE(app->selection.selected.empty());

    state.list.filters[0] = {};
    app->show_menu_ask = all;
    pass();
    ASSERT_TRUE(state.popup);
    EXPECT_EQ(state.popup->kind, PopupKind::rows);
    EXPECT_EQ(state.popup->row, app->items.front().id) << "the first row shown";
    EXPECT_EQ(app->selection.selected.size(), 2u);

    // A menu bar's menu closes the context menu; one past the bar opens nothing.
    app->show_menu_ask = app::show::BarMenu{3, "T&heme"};
    pass();
    EXPECT_FALSE(state.popup);
    EXPECT_TRUE(state.menu_open);
    EXPECT_EQ(state.menu_index, 3u);
    state.menu_open = false;
    app->show_menu_ask = app::show::BarMenu{9, std::nullopt};
    pass();
    EXPECT_FALSE(state.menu_open);
}

}  // namespace
}  // namespace harvel::ui::mainframe
