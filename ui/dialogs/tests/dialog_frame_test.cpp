// One dialog's frames over the headless harness: made hidden and shown one
// pass after its theme, a new opening after a pass without it, the ways
// it closes, restyling only when its size, caption mode or scale change,
// the focus handed over once, a hidden window brought back, and a body
// that throws leaving the mirror stack and the registry as they were.

#include <gtest/gtest.h>

#include <stdexcept>

#include "dialog_rig.h"
#include "ui/dialogs/frame/frame_steps.h"
#include "ui/dialogs/frame/placement_records.h"
#include "ui/dialogs/frame/show_dialog.h"
#include "ui/memory/state/store_rules.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;
using testing::FakeDialogs;
using ui::testing::HeadlessWindow;

// The openings count and the shown flag are looked up by this id, so they tell nothing about a
// request with another id.
constexpr std::string_view id = "cnl-site";

// A request that asks for nothing special, so a test sees only what the frame does for any dialog.
// The size matches the headless window that the fixture gives FakeDialogs.
DialogRequest plain(std::string_view dialog, std::string_view title) {
    return {.id = dialog, .title = title, .base_size = {420, 116}, .minimize_button = false, .on_top = std::nullopt,
            .take_focus = false, .fill = 0};
}

// Runs show_dialog_frame inside an owner window's pass, one pass per owner_frame call. What
// carries over between passes is the ui store and the record in dialogs, so the number and order
// of calls are part of what each test checks.
class DialogFrameTest : public MemoryTest {
protected:
    // The theme and the dark mode outlive a test, and the expected records depend on them:
    // "light", and 420x116 without a drawn caption.
    void SetUp() override {
        MemoryTest::SetUp();
        theme::publish(theme::classic_theme());
        theme::set_dark_mode(false);
    }
    // Needed because a test may publish a theme with its own caption, which would add 32 points to
    // the next test's windows.
    void TearDown() override {
        theme::publish(theme::classic_theme());
        MemoryTest::TearDown();
    }

    // One owner frame showing the dialog (unless `shown` is false) with a
    // body that answers `answer`.
    StepKind owner_frame(bool shown = true, StepKind answer = StepKind::open, DialogRequest request = {}) {
        // Also the result of a pass that does not show the dialog, so open alone does not prove
        // that the body ran.
        StepKind step = StepKind::open;
        // A default request has an empty id and stands for the plain one.
        if (request.id.empty()) request = plain(id, "Click'n'Load");
        frame(owner, [&](memory::WidgetUi& ui) {
            if (!shown) return;
            DialogOwner dialog_owner{.host = dialogs, .ui = ui, .zoom = 1};
            step = show_dialog_frame(dialog_owner, request, [&](memory::WidgetUi&, memory::Point) { return answer; });
        });
        return step;
    }
    std::uint64_t openings() const { return memory::dialog_openings(memory::ui_store(), memory::root_id(id)); }
    // The flag's presence is the answer; its value is not read.
    bool shown_flag() const {
        return memory::ui_store().get<memory::Flag>(named_key(memory::dialog_state_id(id), "shown")).has_value();
    }

    HeadlessWindow owner{800, 600};
    FakeDialogs dialogs{nullptr, 420, 116};
};

// The suite's name is what `ctest -R dialog_frame` finds.
using dialog_frame = DialogFrameTest;

TEST_F(dialog_frame, IsMadeHiddenAndShownOnePassAfterItsTheme) {
    owner_frame();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    // A reference into the vector, valid only until the next owner_frame appends to it, so all
    // checks on it come before that call.
    const host::WindowDescription& made = dialogs.shown.front();
    EXPECT_FALSE(made.visible);
    EXPECT_FALSE(made.taskbar);
    EXPECT_EQ(made.owner, std::optional<host::WindowId>(0));
    EXPECT_TRUE(made.decorated);
    EXPECT_EQ(made.title, "Click'n'Load");
    EXPECT_EQ(dialogs.window.count("show"), 0U);
    // Only the set_dark calls begin with "light"; the styling record begins with "framed" and is
    // not counted.
    EXPECT_EQ(dialogs.window.count("light"), 2U) << "the theme, then the caption's colour";
    owner_frame();
    EXPECT_EQ(dialogs.window.count("show"), 1U);
    EXPECT_TRUE(shown_flag());
    owner_frame();
    EXPECT_EQ(dialogs.window.count("show"), 1U);
}

TEST_F(dialog_frame, CountsANewOpeningAfterAPassWithoutIt) {
    owner_frame();
    owner_frame();
    EXPECT_EQ(openings(), 1U);
    // A pass of the owner in which show_dialog_frame is not called: this gap is what ends the
    // first opening.
    owner_frame(false);
    owner_frame();
    EXPECT_EQ(openings(), 2U) << "drawn again after a gap: edit boxes start anew";
    EXPECT_FALSE(shown_flag()) << "its theme state starts anew too";
    // The answer ends the opening within its own pass, so the count is 3 before the dialog is
    // drawn again.
    EXPECT_EQ(owner_frame(true, StepKind::done), StepKind::done);
    EXPECT_EQ(openings(), 3U) << "an answer starts the next opening afresh";
}

TEST_F(dialog_frame, TheWindowsCloseRequestWinsOverTheBodysAnswer) {
    owner_frame();
    // One event serves one pass: the next answers closed, and the one after it lets the body's
    // done through.
    dialogs.dialog_window().push(host::CloseEvent{});
    EXPECT_EQ(owner_frame(true, StepKind::done), StepKind::closed);
    EXPECT_EQ(owner_frame(true, StepKind::done), StepKind::done);
}

// The same frames under the name `ctest -R frames` finds: the system's close
// (Alt+F4, the window manager's close) against every answer of that frame.
using frames = DialogFrameTest;

TEST_F(frames, ASystemCloseIsTheClosedAnswerWhateverTheBodyAnswered) {
    const StepKind answers[] = {StepKind::open, StepKind::done, StepKind::closed};
    owner_frame();
    for (const StepKind answer : answers) {
        dialogs.dialog_window().push(host::CloseEvent{});
        EXPECT_EQ(owner_frame(true, answer), StepKind::closed) << "OK and Alt+F4 in one frame: closed";
        // Without this second pass a close request left standing would go unnoticed, since the
        // next round pushes a new one anyway.
        EXPECT_EQ(owner_frame(true, answer), answer) << "the close request was cleared";
    }
}

TEST_F(dialog_frame, IsStyledAgainOnlyWhenSizeCaptionModeOrScaleChange) {
    owner_frame();
    owner_frame();
    EXPECT_EQ(dialogs.window.calls.front(), "framed 420x116 light @1.0")
        << "styled before it is first shown";
    EXPECT_EQ(dialogs.window.count("framed"), 1U);

    theme::Theme captioned = theme::classic_theme();
    captioned.controls.caption = 1;
    theme::publish(captioned);
    owner_frame();
    // The caption's height is added to the content: 116 + 32 = 148.
    EXPECT_EQ(dialogs.window.count("own caption 420x148"), 1U) << "32 points more for the drawn caption";
    EXPECT_EQ(dialogs.shown.back().inner_size, (host::Size{420, 148}));
    EXPECT_FALSE(dialogs.shown.back().decorated);
    owner_frame();
    EXPECT_EQ(dialogs.window.count("own caption"), 1U);

    // Replaces the dialog's headless window but not the record in dialogs.window. The calls at
    // scale 1 are still there, so the check below needs the whole text with "@2.0".
    dialogs.set_scale(2);
    owner_frame();
    EXPECT_EQ(dialogs.window.count("own caption 420x148 @2.0"), 1U);
}

TEST_F(dialog_frame, HandsTheFocusOverOncePerOpening) {
    const DialogRequest question{.id = id, .title = "Delete queue", .base_size = {400, 96}, .minimize_button = false,
                                 .on_top = true, .take_focus = true, .fill = 0};
    // The first pass makes the window hidden, the second shows it and hands over the focus, and
    // the third would raise the count if the focus were asked for on every pass.
    owner_frame(true, StepKind::open, question);
    EXPECT_EQ(dialogs.window.count("focus"), 0U) << "not before it is visible";
    owner_frame(true, StepKind::open, question);
    owner_frame(true, StepKind::open, question);
    EXPECT_EQ(dialogs.window.count("focus"), 1U);
    EXPECT_TRUE(dialogs.shown.back().floating);
}

TEST_F(dialog_frame, LiftsAWindowShownBehindAnotherProgramsOnce) {
    dialogs.window.in_front = false;
    dialogs.window.seen = Visibility::hidden;
    // Three passes reach past the one that shows the window, so the wait is due to the reported
    // visibility and not to the opening.
    for (int i = 0; i < 3; ++i) owner_frame();
    EXPECT_EQ(dialogs.window.count("lift"), 0U) << "waits while the window is not visible";
    dialogs.window.seen = Visibility::visible;
    owner_frame();
    owner_frame();
    EXPECT_EQ(dialogs.window.count("lift"), 1U);
}

// Time is the owner window's own clock, moved by advance, so nothing here really waits.
TEST_F(dialog_frame, BringsBackAHiddenFileInfoWindowAfterAGrace) {
    const DialogRequest file_info = plain("file-info", "Download File Info");
    owner_frame(true, StepKind::open, file_info);
    owner_frame(true, StepKind::open, file_info);
    dialogs.window.seen = Visibility::minimized;
    owner.advance(std::chrono::seconds(5));
    owner_frame(true, StepKind::open, file_info);
    EXPECT_EQ(dialogs.window.count("show quietly"), 0U) << "a minimized window is left alone";
    dialogs.window.seen = Visibility::hidden;
    // The first pass to see the window hidden starts the grace; the 5 seconds spent minimized do
    // not count. It is still running after 1400 ms and over after 1600 ms.
    owner_frame(true, StepKind::open, file_info);
    owner.advance(std::chrono::milliseconds(1400));
    owner_frame(true, StepKind::open, file_info);
    EXPECT_EQ(dialogs.window.count("show quietly"), 0U);
    owner.advance(std::chrono::milliseconds(200));
    owner_frame(true, StepKind::open, file_info);
    EXPECT_EQ(dialogs.window.count("show quietly"), 1U);
}

TEST_F(dialog_frame, PlacesANewDialogFromTheMainWindowAndItsFrame) {
    // The rectangle is given by its corners, so its centre is ((100 + 900) / 2, (100 + 600) / 2) =
    // (500, 350). It is stored before the first pass because the place is worked out for a new
    // dialog.
    remember_main_rect(memory::ui_store(), {100, 100, 900, 600}, 1);
    dialogs.main_extents = FrameExtents{1, 20, 1, 1};
    owner_frame();
    // Outer 422 × 137 centred on (500, 350), the client's corner inside it.
    ASSERT_TRUE(dialogs.shown.back().position);
    // Outer size: 420 + 1 + 1 = 422 by 116 + 20 + 1 = 137. Left is 500 - 211 = 289; top is 350 -
    // 68.5 = 281.5, rounded to 282. The frame's left 1 and top 20 then lead to the client's
    // corner.
    EXPECT_EQ(*dialogs.shown.back().position, (host::Position{289 + 1, 282 + 20}));
}

TEST_F(dialog_frame, AThrowingBodyLeavesTheMirrorStackAndTheRegistry) {
    // A marker below whatever the dialog pushes. Popping it first and then finding the stack empty
    // shows that the dialog's own entry was removed, and no more than that.
    widgets::push_mirror(0, 10);
    frame(owner, [&](memory::WidgetUi& ui) {
        DialogOwner dialog_owner{.host = dialogs, .ui = ui, .zoom = 1};
        // Caught inside the owner's pass, so that pass still ends normally and the dialog can be
        // drawn again below.
        EXPECT_THROW(show_dialog_frame(dialog_owner, plain(id, "Click'n'Load"),
                                       [](memory::WidgetUi&, memory::Point) -> StepKind {
                                           throw std::runtime_error("body failed");
                                       }),
                     std::runtime_error);
    });
    EXPECT_TRUE(widgets::pop_mirror().has_value()) << "the frame pushed before the dialog";
    EXPECT_FALSE(widgets::pop_mirror().has_value());
    EXPECT_FALSE(dialogs.window_of(id).has_value());
    // A body that returns registers the window under the same id, so the failed pass did not block
    // a later one.
    owner_frame();
    EXPECT_EQ(dialogs.window_of(id), std::optional<host::WindowId>(memory::root_id(id)));
}

}  // namespace
}  // namespace harvel::ui::dialogs
