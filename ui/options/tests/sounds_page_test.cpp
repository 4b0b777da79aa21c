// The Sounds page without a display: the Browse and Play buttons placed
// from their captions' widths, the list's keys (Space flips a switch and
// keeps the file, Delete clears the file and switches it off), the greyed
// buttons, the picker filed by a double-click on the selected row, and a
// picked file switching its event on.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/options/options_state.h"
#include "memory_support.h"
#include "ui/memory/state/ui_store.h"
#include "ui/options/sounds_page.h"
#include "ui/pickers/pick.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;

TEST(SoundButtonPlaces, ShortCaptionsAreCentredAndWideOnesPushPlayRight) {
    struct Case {
        float browse, play;
        SoundButtons place;
    };
    const Case cases[] = {
        {40, 30, {106, 73, 241, 73}},     // centred on 142.5 and 277.5
        {200, 30, {33, 200, 241, 73}},    // Browse ends at 233, Play 8 after it
        {260, 30, {21, 212, 241, 73}},    // Browse at most 212 wide, from 21
        {100, 150, {92, 100, 202, 150}},  // a wider Play stays centred on 277.5
        {212, 300, {21, 212, 241, 163}},  // Play ends at 404 at the most
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sound_buttons(c.browse, c.play), c.place) << c.browse << " " << c.play;
        const SoundButtons p = sound_buttons(c.browse, c.play);
        EXPECT_GE(p.play_left - (p.browse_left + p.browse_width), 8) << c.browse;
    }
}

class SoundsPage : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        // Neither dialog service: a dialog job that starts answers cancelled.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        ::setenv("PATH", "/nonexistent", 1);
        state.working.sounds = {model::SoundChoice{false, "/sounds/done.wav"}, {true, "/sounds/failed.wav"},
                                {false, ""}, {true, "/sounds/stopped.wav"}};
    }
    ui::testing::HeadlessWindow window{430, 506};
    app::options::OptionsState state = app::options::open_options_state(model::Settings{});

    void run() {
        engine();
        frame(window, [this](memory::WidgetUi& ui) {
            widgets::MirrorScope mirror(0, 430);
            sounds_page(ui, state, 0, 0);
        });
    }
    void key(Key key) {
        window.push(press(key));
        window.push(release(key));
        run();
    }
    void click_at(float x, float y) {
        window.push(move_to(x, y));
        run();
        window.push(button(true));
        window.push(button(false));
        run();
    }
    // Row r's middle, on its event's name.
    static float row_y(std::size_t r) { return 138 + 17 * static_cast<float>(r) + 8; }
    static bool filed(std::string_view id) {
        return memory::ui_store().get_shared<pickers::PickSlot>(pickers::pick_slot_id(id)) != nullptr;
    }
};

TEST_F(SoundsPage, SpaceFlipsTheSwitchAndDeleteClearsTheFile) {
    run();
    click_at(120, row_y(0));
    ASSERT_EQ(state.sounds_selected, std::optional<std::uint64_t>(0));
    key(Key::Space);
    EXPECT_EQ(state.working.sounds[0], (model::SoundChoice{true, "/sounds/done.wav"}));
    key(Key::Space);
    EXPECT_EQ(state.working.sounds[0], (model::SoundChoice{false, "/sounds/done.wav"}));
    key(Key::ArrowDown);
    key(Key::Delete);
    EXPECT_EQ(state.working.sounds[1], (model::SoundChoice{false, ""}));
    EXPECT_EQ(state.working.sounds[0], (model::SoundChoice{false, "/sounds/done.wav"})) << "only the selected row";
}

TEST_F(SoundsPage, TheButtonsAreGreyedWithoutARowAndPlayWithoutAFile) {
    run();
    click_at(142, 381);  // Browse with no row selected
    EXPECT_FALSE(filed("sound-0"));
    click_at(120, row_y(2));  // no file: Browse works
    click_at(142, 381);
    EXPECT_TRUE(filed("sound-2"));
}

TEST_F(SoundsPage, ADoubleClickOnTheSelectedRowAsksForItsFile) {
    run();
    click_at(120, row_y(3));
    window.push(move_to(120, row_y(3)));
    window.push(button(true));
    window.push(button(false));
    window.push(button(true));
    window.push(button(false));
    run();
    EXPECT_TRUE(filed("sound-3"));
    EXPECT_FALSE(filed("sound-2"));
}

TEST_F(SoundsPage, APickedFileSwitchesItsEventOn) {
    run();
    click_at(120, row_y(2));
    const auto slot = memory::ui_store().get_or_create_shared<pickers::PickSlot>(pickers::pick_slot_id("sound-2"));
    slot->state = std::filesystem::path("/sounds/started.wav");
    run();
    EXPECT_EQ(state.working.sounds[2], (model::SoundChoice{true, "/sounds/started.wav"}));
    // A cancelled dialog leaves the entry as it was.
    const auto again = memory::ui_store().get_or_create_shared<pickers::PickSlot>(pickers::pick_slot_id("sound-2"));
    again->state = pickers::PickCancelled{};
    state.working.sounds[2] = {false, "/sounds/kept.wav"};
    run();
    EXPECT_EQ(state.working.sounds[2], (model::SoundChoice{false, "/sounds/kept.wav"}));
}

}  // namespace
}  // namespace harvel::ui::options
