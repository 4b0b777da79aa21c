// The Options tab strip's keys on the focused selected tab, as one table:
// Right walks the tab order across the rows (Connection, Remote, then the
// other row's "Proxy / Socks"), Home and End go to the ends, Right on the
// last tab stays, and a right-to-left layout turns the arrows around.

#include <gtest/gtest.h>

#include <optional>

#include "app/options/options_state.h"
#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/ui_id.h"
#include "ui/options/options_window.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;

class TabKeys : public MemoryTest {
protected:
    ui::testing::HeadlessWindow window{430, 506};
    app::options::OptionsState state = app::options::open_options_state(model::Settings{});

    void run(bool mirrored, std::optional<std::uint64_t> focus = std::nullopt) {
        engine();
        frame(window, [&](memory::WidgetUi& ui) {
            if (focus) memory::ui_memory::request_focus(ui, memory::pair_id("opt-tab", *focus));
            // Mirrors only in a right-to-left language.
            std::optional<widgets::MirrorScope> mirror;
            if (mirrored) mirror.emplace(0.0F, 430.0F);
            (void)options_body(ui, state, {0, 0});
        });
    }
};

// The suite's name is what `ctest -R frames` finds.
using frames = TabKeys;

TEST_F(frames, TheSelectedTabsKeysWalkTheTabOrder) {
    struct Case {
        const char* what;
        bool mirrored;
        std::uint64_t from;
        Key key;
        std::uint64_t to;
    };
    // Pages: 0 General ... 4 Connection, 11 Remote; 5 "Proxy / Socks" ... 10 Archives.
    const Case cases[] = {
        {"Right from Connection", false, 4, Key::ArrowRight, 11},
        {"Right from Remote crosses to the other row", false, 11, Key::ArrowRight, 5},
        {"Left from Proxy / Socks comes back", false, 5, Key::ArrowLeft, 11},
        {"Home", false, 8, Key::Home, 0},
        {"End", false, 2, Key::End, 10},
        {"Right on Archives stays", false, 10, Key::ArrowRight, 10},
        {"Left on General stays", false, 0, Key::ArrowLeft, 0},
        {"right to left: Left goes on", true, 4, Key::ArrowLeft, 11},
        {"right to left: Right goes back", true, 4, Key::ArrowRight, 3},
    };
    for (const Case& c : cases) {
        i18n::set_ui_language(c.mirrored ? "fa" : "en");
        state.page = c.from;
        run(c.mirrored, c.from);
        run(c.mirrored);
        ASSERT_TRUE(memory::ui_memory::has_focus(memory::pair_id("opt-tab", c.from))) << c.what;
        window.push(press(c.key));
        window.push(release(c.key));
        run(c.mirrored);
        EXPECT_EQ(state.page, c.to) << c.what;
        run(c.mirrored);
        EXPECT_TRUE(memory::ui_memory::has_focus(memory::pair_id("opt-tab", c.to))) << c.what << ": focus follows";
    }
}

}  // namespace
}  // namespace harvel::ui::options
