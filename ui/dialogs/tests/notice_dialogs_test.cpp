// The notice, the yes/no question and the download-limit notice over the
// headless harness: the notice's width by its length and its growth by
// wrapped lines, which keys answer what, and the limit notice's two lines
// cut with their whole text as a tip.

#include <gtest/gtest.h>

#include <string>

#include "dialog_rig.h"
#include "ui/dialogs/notice/notice_dialogs.h"
#include "ui/memory/state/named_forms.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;
using testing::FakeDialogs;
using ui::testing::HeadlessWindow;

// Fixture over a fake dialog host. Each helper draws one frame and returns that frame's answer, so
// a test opens a dialog with one call, pushes a key, and reads the result with the next call.
class NoticeTest : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        // Theme and dark mode are set by free functions, not held by the fixture, so each test
        // sets them again instead of relying on the test before it.
        theme::publish(theme::classic_theme());
        theme::set_dark_mode(false);
        dialogs = std::make_unique<FakeDialogs>(&engine(), 480, 200);
    }

    // Draws one frame of the owner window and hands back what show answered in it. The DialogOwner
    // is built inside the callback because it refers to that frame's ui.
    template <class Show>
    DialogStep<> owner_frame(Show&& show) {
        DialogStep<> step = Open{};
        frame(owner, [&](memory::WidgetUi& ui) {
            DialogOwner dialog_owner{.host = *dialogs, .ui = ui, .zoom = 1};
            step = show(dialog_owner);
        });
        return step;
    }
    DialogStep<> notice(std::string_view text) {
        return owner_frame([&](DialogOwner& o) { return notice_window(o, "notice", "Open", text); });
    }
    DialogStep<> question() {
        return owner_frame([](DialogOwner& o) {
            return confirm_window(o, {.question = "Delete the queue \"Main\"? Its downloads stay in the list.",
                                      .title = "Delete queue"});
        });
    }

    HeadlessWindow owner{800, 600};
    std::unique_ptr<FakeDialogs> dialogs;
};

using dialog_frame_notice = NoticeTest;

TEST(dialog_frame_notice_size, WidthFollowsTheTextsLength) {
    // The cases fit 40 + 5.6 per character, held between 260 and 480: 10 characters come to 96 and
    // get 260, 50 come to 320, and 200 come to 1160 and get 480.
    const std::pair<std::size_t, float> cases[] = {{0, 260}, {10, 260}, {50, 320}, {200, 480}, {500, 480}};
    for (const auto& [length, width] : cases) EXPECT_EQ(notice_width(std::string(length, 'a')), width) << length;
    EXPECT_EQ(notice_width("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"), 260) << "counted in characters, not bytes";
    // Two characters in four bytes after fifty letters: 52 characters give 331.2, where counting
    // bytes would give 342.4.
    EXPECT_EQ(notice_width(std::string(50, 'a') + "\xD8\xB3\xD9\x84"), 40 + 5.6F * 52);
}

TEST_F(dialog_frame_notice, GrowsByALineHeightForEachWrappedLine) {
    std::string text;
    while (text.size() < 200) text += "could not save ";
    // The loop stops at 210 characters, 14 whole phrases; the cut to 200 is long enough for the
    // widest notice and still wraps.
    text.resize(200);
    notice(text);
    const float grown = memory::ui_state::get_grow("notice");
    EXPECT_GT(grown, 0);
    EXPECT_EQ(static_cast<int>(grown) % 13, 0);
    // The growth measured in the first frame is kept under the dialog's id, and the second frame's
    // window is 80 high plus that growth.
    notice(text);
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{480, 80 + grown}));

    // A short text under the same id must bring the growth back to zero, or the notice would stay
    // as tall as the long one.
    notice("short");
    EXPECT_EQ(memory::ui_state::get_grow("notice"), 0);
}

TEST_F(dialog_frame_notice, EnterAndEscapeCloseTheNotice) {
    for (const host::Key key : {host::Key::Enter, host::Key::Escape}) {
        notice("The file was moved");
        // Held Ctrl does not stop the notice from closing, unlike the question, and Enter answers
        // Closed here, not Done.
        dialogs->dialog_window().push(press(key, ctrl));
        EXPECT_EQ(notice("The file was moved"), DialogStep<>(Closed{}));
        EXPECT_EQ(notice("The file was moved"), DialogStep<>(Open{}));
    }
}

TEST_F(dialog_frame_notice, EnterAnswersYesAndEscapeNo) {
    question();
    EXPECT_EQ(question(), DialogStep<>(Open{}));
    dialogs->dialog_window().push(press(host::Key::Enter));
    EXPECT_EQ(question(), DialogStep<>(Done<std::monostate>{}));
    dialogs->dialog_window().push(press(host::Key::Escape));
    EXPECT_EQ(question(), DialogStep<>(Closed{}));
    dialogs->dialog_window().push(press(host::Key::Enter, ctrl));
    EXPECT_EQ(question(), DialogStep<>(Open{})) << "only a plain Enter answers yes";
    EXPECT_TRUE(dialogs->shown.back().floating) << "questions stay above other windows";
    EXPECT_EQ(dialogs->shown.back().title, "Delete queue");
}

TEST_F(dialog_frame_notice, TheLimitNoticeCutsALongLineAndShowsItWholeOnHover) {
    const LimitLines lines = limit_lines_of(
        "The download limit (500 MBytes every 24 hours) has been reached and this line is long enough to be cut "
        "before the end of the window\nDownloads stopped and will resume automatically at 9:05 PM.");
    EXPECT_EQ(lines.second, "Downloads stopped and will resume automatically at 9:05 PM.");
    owner_frame([&](DialogOwner& o) { return limit_notice_window(o, lines); });
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{420, 90}));
    EXPECT_EQ(dialogs->shown.back().title, "Download limits");

    HeadlessWindow body_window{420, 90};
    std::optional<memory::TipRequest> tip;
    const auto body_frame = [&] {
        frame(body_window, [&](memory::WidgetUi& ui) {
            limit_notice_body(ui, lines, {0, 0});
            ui.finish();
            // Overwritten in every frame, so the checks below see the last frame's request and not
            // an earlier one.
            tip = ui.memory().tip;
        });
    };
    body_frame();
    body_window.push(move_to(60, 20));
    body_frame();
    // The tip needs the pointer to rest: one frame sees the move, then the clock goes on a second
    // and another frame asks for the tip.
    body_window.advance(std::chrono::seconds(1));
    body_frame();
    ASSERT_TRUE(tip) << "the cut first line shows whole on hover";
    EXPECT_EQ(tip->text, lines.first);
    body_window.push(move_to(60, 33));
    body_frame();
    body_window.advance(std::chrono::seconds(1));
    body_frame();
    EXPECT_FALSE(tip) << "the second line fits: no tip";
    dialogs->dialog_window().push(press(host::Key::Escape));
    EXPECT_EQ(owner_frame([&](DialogOwner& o) { return limit_notice_window(o, lines); }), DialogStep<>(Closed{}));
}

}  // namespace
}  // namespace harvel::ui::dialogs
