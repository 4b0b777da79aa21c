// "Torrent settings" and "Add trackers" over the headless harness: what the
// boxes keep of what is typed and how OK reads them, the proxy box that
// can only be turned off without a SOCKS5 proxy, Enter as OK in the one
// and as a new line in the other, and a refused list's message in the
// error colour until the text changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "i18n/bidi.h"
#include "memory_support.h"
#include "ui/dialogs/torrents/add_trackers_window.h"
#include "ui/dialogs/torrents/torrent_settings_window.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

// Draws the two window bodies straight into a headless window and checks what comes back, without
// the frame that show_dialog puts around them. A test pushes input, then draws a frame so that the
// body takes it in. The step the body returns and the items it painted stay in the fixture, where
// the test reads them beside the form. The steps hold the last frame's answer, so a check belongs
// right after the draw it is about. colour_of gives the first painted text with a given start, or
// nothing when there is none.
std::optional<theme::Colour> colour_of(const widgets::PaintRecord& record, std::string_view start) {
    const auto found = std::find_if(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        // Isolate marks around a text are dropped first, or they would stand before the start that
        // is looked for.
        return item.kind == "text" && i18n::strip_isolate(item.text).starts_with(start);
    });
    if (found == record.end()) return std::nullopt;
    return found->colour;
}

class TorrentWindows : public MemoryTest {
protected:
    // Both stores are shared between tests, so the palette and the remembered widget state are set
    // back here. The three ticks enable the ratio and minutes boxes, which take no typing
    // otherwise.
    void SetUp() override {
        MemoryTest::SetUp();
        theme::set_dark_mode(false);
        memory::ui_store().clear_for_test();
        form.keep_sharing = true;
        form.ratio_on = true;
        form.minutes_on = true;
    }
    void draw_settings() {
        recorded_frame(window, record,
                       [&](memory::WidgetUi& ui) { settings_step = torrent_settings_body(ui, form, {0, 0}); });
    }
    void draw_trackers() {
        // colour_of takes the first match, so a refusal left from an earlier frame would still be
        // found once the note has replaced it.
        record.clear();
        recorded_frame(window, record,
                       [&](memory::WidgetUi& ui) { trackers_step = extra_trackers_body(ui, trackers, {0, 0}); });
    }
    // The box at (x, y) clicked, its text selected and replaced by `text`.
    void type_into(float x, float y, std::string_view text, const std::function<void()>& draw) {
        // The click, the select-all and the typing get a frame each, so that the text is selected
        // before the first character replaces it. `text` must be ASCII, as each byte is sent as
        // one character.
        click_at(window, x, y, draw);
        window.push(press(Key::A, ctrl));
        draw();
        for (const char c : text) window.push(host::TextEvent{static_cast<char32_t>(c)});
        draw();
    }
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // Without a Done the caller gets a default result and goes on.
    app::TorrentSettingsResult enter_result() {
        tap(window, Key::Enter, [&] { draw_settings(); });
        const auto* done = std::get_if<Done<app::TorrentSettingsResult>>(&settings_step);
        EXPECT_TRUE(done) << "Enter acts as OK";
        return done ? done->value : app::TorrentSettingsResult{};
    }

    HeadlessWindow window{480, 500};
    widgets::PaintRecord record;
    app::TorrentSettingsForm form = app::torrent_settings_form(model::Settings{});
    app::AddTrackersForm trackers{.item = 7, .name = "show", .text = {}, .error = {}, .focus_given = false};
    DialogStep<app::TorrentSettingsResult> settings_step = Open{};
    DialogStep<TrackerList> trackers_step = Open{};
};

// Points inside the boxes: the ratio box spans 330 to 390 by 57 to 79, so its middle is 360, 68.
// The port box starts at 386 and is 60 wide.
constexpr float ratio_x = 360, ratio_y = 68;
constexpr float minutes_x = 360, minutes_y = 92;
constexpr float port_x = 420, port_y = 169;

TEST_F(TorrentWindows, TheRatioBoxIsReadInHundredths) {
    // Stored values are hundredths: "1,5" is 150, with the comma read as a decimal point. Zero and
    // text without a number fall back to 200, "0.001" is raised to the least, 1, and "99999" would
    // be 9,999,900 but is held at 1,000,000.
    const std::pair<std::string_view, std::uint32_t> cases[] = {{"1,5", 150}, {"0", 200}, {"abc", 200},
                                                                {"0.001", 1}, {"99999", 1'000'000}};
    for (const auto& [typed, stored] : cases) {
        type_into(ratio_x, ratio_y, typed, [&] { draw_settings(); });
        EXPECT_EQ(enter_result().ratio, stored) << typed;
    }
}

TEST_F(TorrentWindows, LettersVanishFromTheMinutesBoxAndASeventhDigitIsCut) {
    type_into(minutes_x, minutes_y, "1a2b3", [&] { draw_settings(); });
    EXPECT_EQ(form.minutes_text, "123");
    type_into(minutes_x, minutes_y, "1234567", [&] { draw_settings(); });
    EXPECT_EQ(form.minutes_text, "123456");
    EXPECT_EQ(enter_result().minutes, 123456U);
}

TEST_F(TorrentWindows, AnEmptiedPortBoxStoresPortZero) {
    form.port_text = "6881";
    click_at(window, port_x, port_y, [&] { draw_settings(); });
    window.push(press(Key::A, ctrl));
    draw_settings();
    tap(window, Key::Backspace, [&] { draw_settings(); });
    EXPECT_EQ(enter_result().network.port, 0);
}

TEST_F(TorrentWindows, WithoutASocks5ProxyTheProxyBoxCanOnlyBeTurnedOff) {
    constexpr float proxy_x = 20, proxy_y = 280;
    form.socks5_ready = false;
    draw_settings();
    click_at(window, proxy_x, proxy_y, [&] { draw_settings(); });
    EXPECT_FALSE(form.network.proxy) << "it cannot be ticked";
    // Set behind the widget's back, because a click cannot tick the box while it is disabled.
    // Being ticked is what enables it for the click that follows.
    form.network.proxy = true;
    draw_settings();
    click_at(window, proxy_x, proxy_y, [&] { draw_settings(); });
    EXPECT_FALSE(form.network.proxy) << "a ticked box can be unticked";
    form.socks5_ready = true;
    click_at(window, proxy_x, proxy_y, [&] { draw_settings(); });
    EXPECT_TRUE(form.network.proxy) << "with a SOCKS5 proxy it can be ticked";
}

TEST_F(TorrentWindows, EnterAnywhereActsAsOkAndEscapeCloses) {
    draw_settings();
    EXPECT_EQ(kind_of(settings_step), StepKind::open);
    // The body keeps no outcome of its own, so after Enter gave a Done the same form can be drawn
    // again and closed with Escape.
    const app::TorrentSettingsResult result = enter_result();
    EXPECT_TRUE(result.keep_sharing);
    EXPECT_EQ(result.ratio, 200U);
    tap(window, Key::Escape, [&] { draw_settings(); });
    EXPECT_EQ(kind_of(settings_step), StepKind::closed);
}

TEST_F(TorrentWindows, ARefusedListShowsItsMessageInTheErrorColourUntilTheTextChanges) {
    constexpr float ok_x = 320, ok_y = 228;
    draw_trackers();
    EXPECT_TRUE(trackers.focus_given);
    // The first frame asked for the focus; this one is drawn before typing so that the box has it.
    draw_trackers();
    for (const char c : std::string_view("udp://tracker.example.org:6969")) window.push(host::TextEvent{static_cast<char32_t>(c)});
    draw_trackers();
    tap(window, Key::Enter, [&] { draw_trackers(); });
    EXPECT_EQ(kind_of(trackers_step), StepKind::open) << "Enter makes a line";
    EXPECT_EQ(trackers.text, "udp://tracker.example.org:6969\n");
    for (const char c : std::string_view("http://192.168.1.1/announce")) window.push(host::TextEvent{static_cast<char32_t>(c)});
    draw_trackers();
    click_at(window, ok_x, ok_y, [&] { draw_trackers(); });
    EXPECT_EQ(kind_of(trackers_step), StepKind::open);
    ASSERT_TRUE(trackers.error);
    // OK sets the error after that frame's paragraph is already drawn, so the message first shows
    // in this one.
    draw_trackers();
    const std::string_view refusal = "A tracker on this computer or the local network is never contacted:";
    EXPECT_EQ(colour_of(record, refusal), theme::active_palette().error);

    click_at(window, 200, 100, [&] { draw_trackers(); });  // back into the box
    EXPECT_TRUE(trackers.error) << "a click changes nothing";
    tap(window, Key::Backspace, [&] { draw_trackers(); });
    draw_trackers();
    EXPECT_FALSE(trackers.error);
    EXPECT_FALSE(colour_of(record, refusal));
    EXPECT_TRUE(colour_of(record, "Kept with the torrent"));

    // The line break at the end leaves an empty last line, which must not become an entry in the
    // list.
    trackers.text = "udp://tracker.example.org:6969\n";
    click_at(window, ok_x, ok_y, [&] { draw_trackers(); });
    const auto* done = std::get_if<Done<TrackerList>>(&trackers_step);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value, TrackerList{"udp://tracker.example.org:6969"});
}

}  // namespace
}  // namespace harvel::ui::dialogs
