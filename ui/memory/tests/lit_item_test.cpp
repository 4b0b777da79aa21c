// The lit menu entry told to a screen reader: taken in every frame (gone
// in the first frame after the menu stopped keeping it, kept or not while
// no reader listens), set on the focused widget's node when it has one,
// else on the window's root.

#include <gtest/gtest.h>

#include "memory_support.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/access/lit_item.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/state/value_kinds.h"
#include "window/memory_window.h"

namespace harvel::ui::memory {
namespace {

using namespace testing;

constexpr UiId entry = 0x5eed;

class LitItemTest : public MemoryTest {
protected:
    // One frame of the test window; `lit` stands for a popup menu keeping its lit entry.
    void pass(bool lit) {
        frame(window, [&](WidgetUi& ui) {
            memory_window(ui, {});
            key = ui.window_key();
            if (lit) ui.store().put(pair_id("menu-lit-item", key), WidgetId{entry});
            ui_access::announce_lit_item(ui);
            kept = ui.store().get<WidgetId>(pair_id("menu-lit-item", key)).has_value();
        });
    }
    const AccessTree& tree() const { return ui_access::last_tree(key); }

    ui::testing::HeadlessWindow window{memory_window_width, memory_window_height};
    std::uint64_t key = 0;
    bool kept = true;
};

// The suite's name is what `ctest -R frames` finds.
using frames = LitItemTest;

TEST_F(frames, TheLitEntryIsTakenEachFrame) {
    engine();
    pass(true);
    EXPECT_FALSE(kept) << "taken while no reader listens too";
    EXPECT_EQ(tree().active_descendant, 0U);

    ui_access::set_bridge_active(true);
    pass(true);
    EXPECT_FALSE(kept);
    EXPECT_EQ(tree().active_descendant, entry);
    pass(false);
    EXPECT_EQ(tree().active_descendant, 0U) << "the menu closed: no active descendant the next frame";
}

TEST_F(frames, TheLitEntryGoesOnTheFocusedNodeElseTheRoot) {
    engine();
    ui_access::set_bridge_active(true);
    pass(true);
    ASSERT_FALSE(ui_memory::focused_id());
    EXPECT_EQ(tree().active_descendant, entry);
    EXPECT_EQ(tree().active_owner, 0U) << "nothing focused: the window's root";

    window.push(press(Key::Tab));
    pass(false);
    pass(true);
    const auto focused = ui_memory::focused_id();
    ASSERT_TRUE(focused);
    EXPECT_EQ(tree().active_descendant, entry);
    EXPECT_EQ(tree().active_owner, *focused) << tree().dump();
}

}  // namespace
}  // namespace harvel::ui::memory
