// The General and File types pages without a display: the shortcut
// recorder (a combination recorded and the window left open, Escape only
// ending the recording, Backspace clearing, a plain letter and an editing
// combination ignored, a click elsewhere stopping it), the conflict look,
// the portable copy's start-up switch and the never-changing Manifest 2
// one, the openers of the sub-windows, and the File types page's
// "Default" buttons and the minimum size read only on OK.

#include <gtest/gtest.h>

#include <chrono>

#include "app/options/options_state.h"
#include "memory_support.h"
#include "model/settings/default_texts.h"
#include "ui/options/hotkey_recorder.h"
#include "ui/options/options_window.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;
namespace opt = app::options;

// Draws the Options body at the origin of a 430 by 506 window and clicks at fixed points. Moving a
// control on a page therefore means changing the coordinates here, or a click may land on nothing.
class OptionsGeneral : public MemoryTest {
protected:
    ui::testing::HeadlessWindow window{430, 506};
    opt::OptionsState state = opt::open_options_state(model::Settings{});
    // Holds the answer of the latest frame only; every run() replaces it.
    BodyAnswer answer = BodyAnswer::nothing;

    void run() {
        engine();
        frame(window, [this](memory::WidgetUi& ui) {
            answer = options_body(ui, state, {0, 0});
            ui.finish();
        });
    }
    void click_at(float x, float y) { memory::testing::click_at(window, x, y, [this] { run(); }, true); }
    // The press and the release reach the body in the same single frame, and the answer left
    // behind is that frame's. The modifiers travel with both events.
    void key(Key key, Modifiers held = {}) {
        window.push(press(key, held));
        window.push(release(key, held));
        run();
    }
    // Inside the recorder box: 126 points ending 6 before "Clear" (56 to 110
    // wide, ending at 392).
    void click_recorder() { click_at(250, 240); }
};

TEST_F(OptionsGeneral, RecordingTakesACombinationAndLeavesTheWindowOpen) {
    run();
    click_recorder();
    ASSERT_TRUE(state.hotkey_recording);
    key(Key::J, {.shift = false, .ctrl = true, .alt = true, .super = false});
    EXPECT_EQ(state.working.show_hide_hotkey, "Ctrl+Alt+J");
    EXPECT_FALSE(state.hotkey_recording);
    // The frame that took the combination must answer nothing, or recording a shortcut could also
    // close the window.
    EXPECT_EQ(answer, BodyAnswer::nothing);

    click_recorder();
    key(Key::Enter, {.shift = false, .ctrl = true, .alt = false, .super = true});
    EXPECT_EQ(state.working.show_hide_hotkey, "Ctrl+Cmd+Enter") << "Super is stored as Cmd";
    EXPECT_EQ(answer, BodyAnswer::nothing) << "the Enter of the recorded combination does not confirm";
}

TEST_F(OptionsGeneral, EscapeOnlyStopsAndBackspaceClears) {
    // A stored shortcut is needed to tell the two keys apart: Escape must leave it as it was, and
    // Backspace must empty it.
    state.working.show_hide_hotkey = "Ctrl+Alt+K";
    run();
    click_recorder();
    key(Key::Escape);
    EXPECT_FALSE(state.hotkey_recording);
    EXPECT_EQ(answer, BodyAnswer::nothing) << "the window stays open";
    EXPECT_EQ(state.working.show_hide_hotkey, "Ctrl+Alt+K");

    click_recorder();
    key(Key::Backspace);
    EXPECT_EQ(state.working.show_hide_hotkey, "");
    EXPECT_FALSE(state.hotkey_recording);
    // An empty shortcut is shown as a muted "None"; the stored text itself stays empty.
    EXPECT_EQ(recorder_text(state, {}), (RecorderText{"None", RecorderTone::muted}));
}

TEST_F(OptionsGeneral, IgnoredKeysKeepRecordingUntilAClickElsewhere) {
    state.working.show_hide_hotkey = "Alt+F5";
    run();
    click_recorder();
    // No click comes between these keys, so each one must leave the recording on for the next to
    // be tested at all.
    key(Key::Q);
    key(Key::C, ctrl);
    key(Key::J, shift);
    EXPECT_TRUE(state.hotkey_recording) << "a plain letter, Ctrl+C and Shift alone are not recorded";
    EXPECT_EQ(state.working.show_hide_hotkey, "Alt+F5");
    EXPECT_EQ(recorder_text(state, {}), (RecorderText{"Press keys...", RecorderTone::muted}));
    // The second argument is the set of modifiers held now. They are previewed while recording and
    // nothing is stored; with none held, the prompt above appears instead.
    EXPECT_EQ(recorder_text(state, ctrl_shift).text, "Ctrl+Shift+...");
    click_at(200, 470);
    EXPECT_FALSE(state.hotkey_recording);
    EXPECT_EQ(state.working.show_hide_hotkey, "Alt+F5");
}

// The first case meets all three conditions: a conflict, no recording and a shortcut that is not
// empty. Each other case breaks just one of them. No frame is run, as the functions read only the
// state.
TEST_F(OptionsGeneral, TheConflictShowsOnlyForAStoredShortcutWhileNotRecording) {
    struct Case {
        bool conflict, recording;
        std::string shortcut;
        bool shown;
    };
    const Case cases[] = {{true, false, "Ctrl+Alt+K", true},
                          {true, true, "Ctrl+Alt+K", false},
                          {true, false, "", false},
                          {false, false, "Ctrl+Alt+K", false}};
    for (const Case& c : cases) {
        state.hotkey_conflict = c.conflict;
        state.hotkey_recording = c.recording;
        state.working.show_hide_hotkey = c.shortcut;
        EXPECT_EQ(hotkey_conflict_shown(state), c.shown) << c.shortcut << c.recording;
    }
    state = opt::open_options_state(model::Settings{});
    // The parts are put in the parser's order and Cmd is shown as Super, although the stored text
    // keeps Cmd.
    state.working.show_hide_hotkey = "cmd+alt+k";
    EXPECT_EQ(recorder_text(state, {}), (RecorderText{"Alt+Super+K", RecorderTone::text}))
        << "written as the parser writes it";
    state.working.show_hide_hotkey = "Ctrl+Nope";
    state.hotkey_conflict = true;
    // A text with an unknown key name is shown just as it is stored, in the error tone.
    EXPECT_EQ(recorder_text(state, {}), (RecorderText{"Ctrl+Nope", RecorderTone::error}));
}

TEST_F(OptionsGeneral, APortableCopyNeverStartsWithTheComputerAndManifestTwoNeverChanges) {
    state.portable = true;
    state.working.launch_on_startup = true;
    state.working.mv2_extensions = true;
    run();
    // No click has happened yet: drawing the page for a portable copy is enough to clear the
    // switch in the working copy.
    EXPECT_FALSE(state.working.launch_on_startup);
    click_at(36, 100);
    click_at(36, 139);
    EXPECT_FALSE(state.working.launch_on_startup);
    EXPECT_TRUE(state.working.mv2_extensions);
    // A box in the same column that does react shows that the clicks above were not lost for want
    // of a right x.
    click_at(36, 158);
    EXPECT_FALSE(state.working.advanced_integration) << "the boxes around them do change";
}

TEST_F(OptionsGeneral, TheOpenersPutTheirWindowInTheSlot) {
    state.working.capture_opened = true;
    state.working.video_panel_sites = "a.example  b.example";
    run();
    // This click comes while the slot is empty, so a greyed button that still worked would be seen
    // at once.
    click_at(350, 416);
    EXPECT_FALSE(state.sub_window) << "the menu items' Edit... is greyed";
    click_at(350, 375);
    ASSERT_TRUE(state.sub_window && std::holds_alternative<opt::KeysEdit>(*state.sub_window));
    EXPECT_TRUE(std::get<opt::KeysEdit>(*state.sub_window).capture_opened);
    // Only the body is run here, so nothing else empties the slot. Without this the next check
    // could meet the window opened before.
    state.sub_window.reset();
    click_at(350, 448);
    ASSERT_TRUE(state.sub_window && std::holds_alternative<opt::PanelsEdit>(*state.sub_window));
    EXPECT_EQ(std::get<opt::PanelsEdit>(*state.sub_window).sites, "a.example  b.example");
    state.sub_window.reset();
    click_at(60, 338);
    ASSERT_TRUE(state.sub_window && std::holds_alternative<opt::TestEdit>(*state.sub_window));
    // The rows are read off the window thread, asked by the set-up
    // generation: none at first, then the reading, kept while it holds.
    auto& test = std::get<opt::TestEdit>(*state.sub_window);
    EXPECT_TRUE(test.rows.empty());
    // The last argument gives the reading up to 30 seconds to arrive, so the rows can be checked
    // right after the call.
    opt::refresh_test_rows(test, state.working, 7, app::wake_calling([] {}), std::chrono::seconds(30));
    ASSERT_FALSE(test.rows.empty());
    // Emptying the rows but keeping generation 7 shows that the second call, made without the long
    // wait, fills them from the reading already held. That no reading is busy afterwards shows
    // that none was started again.
    test.rows.clear();
    opt::refresh_test_rows(test, state.working, 7, app::wake_calling([] {}));
    EXPECT_FALSE(test.rows.empty());
    EXPECT_FALSE(test.reading->busy());
}

TEST_F(OptionsGeneral, FileTypesDefaultsGiveBackTheBuiltInListsExactly) {
    state.page = 1;
    state.working.auto_types.clear();
    state.working.excluded_sites = "mine.example";
    run();
    click_at(350, 185);
    EXPECT_EQ(state.working.auto_types, model::Settings{}.auto_types);
    // Comparing with fresh settings alone would still pass if the built-in list itself were
    // changed by accident; the fixed size catches a change in length.
    EXPECT_EQ(state.working.auto_types.size(), 1323U);
    click_at(350, 185);
    EXPECT_EQ(state.working.auto_types, model::default_auto_types) << "a second press changes nothing";
    click_at(350, 294);
    EXPECT_EQ(state.working.excluded_sites, model::Settings{}.excluded_sites);
}

TEST_F(OptionsGeneral, FileTypesMinimumSizeIsReadOnOkAndAnEmptyAddressListOpensEmpty) {
    state.page = 1;
    state.working.excluded_addresses.clear();
    // The text is turned into a number only by finish_options: "abc" gives 0, and "512" gives 512.
    // The state is used again for the next case, so each round sets its own text.
    for (const auto& [typed, stored] :
         std::vector<std::pair<std::string, std::uint64_t>>{{"20000000", 20'000'000}, {"abc", 0}, {"512", 512}}) {
        state.minimum_size_text = typed;
        run();
        // A second frame shows that drawing again does not rewrite what was typed, not even "abc".
        run();
        EXPECT_EQ(state.minimum_size_text, typed) << "the box flags a text, never changes it";
        EXPECT_EQ(opt::finish_options(state).capture_min_kb, stored) << typed;
    }
    click_at(40, 344);
    ASSERT_TRUE(state.sub_window && std::holds_alternative<opt::AddressesEdit>(*state.sub_window));
    // An empty list must give an empty text, with no built-in addresses filled in.
    EXPECT_EQ(std::get<opt::AddressesEdit>(*state.sub_window).text, "");
}

}  // namespace
}  // namespace harvel::ui::options
