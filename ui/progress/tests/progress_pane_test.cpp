// The progress window's pane and window content over the headless
// harness: each drawn caption button clicked (Close, the greyed Maximize,
// Minimize that minimizes or hides, Hide) and the window menu's hide
// request decide over the body's answer; the window content lays its
// colour over the whole window, draws nothing while minimized and hiding,
// lets the system's close win and Escape close only an idle answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "dialog_rig.h"
#include "memory_support.h"
#include "ui/main/menus/popup_menu.h"
#include "ui/progress/window/progress_pane.h"
#include "ui/progress/window/progress_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/testing/draw_probe.h"
#include "ui/theme/publication.h"

namespace harvel::ui::progress {
namespace {

using namespace memory::testing;
using app::progress::ProgressAction;
using caption::CaptionKind;

// The same size that progress_inner_size(false, false, true) gives, so the drawn caption is
// included in the height.
constexpr float width = 548;
constexpr float height = 301;

// Draws the window content around a body whose answer the test chooses, so that what the caption,
// the hide request, close and Escape do to that answer can be seen alone. Input events go to
// window, the headless one; the caption's button areas and the hide request go through native, the
// fake system window.
class ProgressPaneTest : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        theme::publish(theme::classic_theme());
        theme::set_dark_mode(false);
        // Runs on each drawing and keeps the vertex count and the four corner colours, so the
        // tests can ask afterwards whether and what the frame painted.
        window.on_draw = [this](const ImDrawData& data) {
            vertices = data.TotalVtxCount;
            corners = ui::testing::corner_colours(data, width, height);
        };
    }

    // One frame of the window content; the body answers `body_answer`.
    ProgressAnswer content_frame(bool tray, bool minimize_hides, ProgressAction body_answer = {}) {
        ProgressAnswer answer;
        const auto buttons = progress_caption_buttons(tray);
        frame(window, [&](memory::WidgetUi& ui) {
            // Reset inside each frame, so after the call body_ran tells about the latest frame and
            // not about any frame before it.
            body_ran = false;
            answer = progress_window_content(ui,
                                             {.content_width = width,
                                              .title = "37% big.bin",
                                              .buttons = buttons,
                                              .window = &native,
                                              .pane_id = memory::root_id("progress-pane-test"),
                                              .content_size = {width, height - dialogs::drawn_caption_height},
                                              .minimize_hides = minimize_hides},
                                             [&](memory::WidgetUi&, memory::Point) {
                                                 body_ran = true;
                                                 return body_answer;
                                             });
        });
        return answer;
    }

    // The centre of the drawn caption's button `index` (as the window was told it).
    std::array<float, 2> button_centre(std::size_t index) const {
        // Needs one frame drawn before, because the areas exist only once the caption has handed
        // them to the window. Asking earlier would read an empty optional.
        const auto& rect = native.caption->interactive.at(index);
        return {static_cast<float>(rect.left + rect.right) / 2, static_cast<float>(rect.top + rect.bottom) / 2};
    }

    ui::testing::HeadlessWindow window{width, height};
    dialogs::testing::FakeWindow native;
    bool body_ran = false;
    int vertices = 0;
    std::array<std::optional<ImU32>, 4> corners;
};

// The suite's name is what `ctest -R frames` finds.
using frames_pane = ProgressPaneTest;

enum class Got { idle, pause, close, hide };

// Unlike a full match, this treats as idle whatever is not Close, Hide or Pause, so an expected
// idle does not prove that the action was empty.
Got got(const ProgressAction& action) {
    if (std::holds_alternative<app::progress::Close>(action)) return Got::close;
    if (std::holds_alternative<app::progress::Hide>(action)) return Got::hide;
    if (std::holds_alternative<app::progress::Pause>(action)) return Got::pause;
    return Got::idle;
}

TEST_F(frames_pane, TheCaptionsButtonsAndTheHideRequestDecideOverTheBody) {
    engine();
    struct Case {
        const char* what;
        std::optional<CaptionKind> clicked;  // none: the hide request
        bool tray;
        bool minimize_hides;
        Got answer;
        bool minimize;
    };
    // The body answers Pause in all of these, so Pause in the expected column means that the click
    // left the body's answer alone. Only plain Minimize keeps it and also sets minimize.
    const Case cases[] = {
        {"Close", CaptionKind::close, false, false, Got::close, false},
        {"the greyed Maximize", CaptionKind::maximize, false, false, Got::pause, false},
        {"Minimize that minimizes after the body", CaptionKind::minimize, true, false, Got::pause, true},
        {"Minimize that hides", CaptionKind::minimize, true, true, Got::hide, false},
        {"Hide", CaptionKind::hide, true, false, Got::hide, false},
        {"the window menu's hide request", std::nullopt, false, false, Got::hide, false},
    };
    for (const Case& c : cases) {
        // A first frame without input, needed to lay out the caption so that the click below has
        // button areas to aim at.
        content_frame(c.tray, c.minimize_hides, app::progress::Pause{});
        ASSERT_TRUE(native.caption) << "the caption's buttons go to the window";
        const auto buttons = progress_caption_buttons(c.tray);
        // The areas are looked up by the button's index in the list, which works only while both
        // have the same length and order.
        ASSERT_EQ(native.caption->interactive.size(), buttons.size());
        std::vector<ProgressAnswer> answers;
        // A click runs this more than once, and only one of those frames carries the decision.
        // Each answer is kept so that it can be found afterwards.
        const auto run = [&] { answers.push_back(content_frame(c.tray, c.minimize_hides, app::progress::Pause{})); };
        if (c.clicked) {
            const auto at = std::ranges::find(buttons, *c.clicked, &caption::CaptionButton::kind);
            ASSERT_NE(at, buttons.end()) << c.what;
            const auto [x, y] = button_centre(static_cast<std::size_t>(at - buttons.begin()));
            click_at(window, x, y, run, true);
        } else {
            native.hide_asked = true;
            run();
        }
        // Takes the first answer that differs from the body's plain Pause. The greyed Maximize
        // produces none, so its last answer is compared instead.
        const auto decided = std::ranges::find_if(answers, [](const ProgressAnswer& a) {
            return got(a.action) != Got::pause || a.minimize;
        });
        const ProgressAnswer& answer = decided == answers.end() ? answers.back() : *decided;
        EXPECT_EQ(got(answer.action), c.answer) << c.what;
        EXPECT_EQ(answer.minimize, c.minimize) << c.what;
        EXPECT_TRUE(body_ran) << c.what << ": the body is drawn in the deciding frame too";
        // A click or hide request counts for one frame only. If it stayed set, this frame would
        // repeat Close or Hide.
        EXPECT_EQ(got(content_frame(c.tray, c.minimize_hides, app::progress::Pause{}).action), Got::pause)
            << c.what << ": the next frame gives the body's answer again";
        // Moves the pointer out of the window, so that the next case does not begin with it
        // resting on a caption button.
        window.push(move_to(-10, -10));
    }
}

TEST_F(frames_pane, TheProgressPanelCoversTheWholeWindow) {
    engine();
    content_frame(false, false);
    // A corner that nothing was painted on has no colour and fails the comparison too, so this
    // also catches a background that stops short of an edge.
    for (const auto& corner : corners) EXPECT_EQ(corner, std::optional<ImU32>(theme::active_palette().window));
}

TEST_F(frames_pane, AMinimizedWindowThatHidesDrawsNothing) {
    engine();
    // Stays minimized for all three parts below; only minimize_hides and the close event change
    // between them.
    window.set_minimized(true);
    EXPECT_EQ(got(content_frame(true, true, app::progress::Pause{}).action), Got::hide);
    EXPECT_FALSE(body_ran);
    EXPECT_EQ(vertices, 0) << "nothing drawn";

    EXPECT_EQ(got(content_frame(true, false, app::progress::Pause{}).action), Got::pause);
    EXPECT_TRUE(body_ran) << "minimized without hiding is drawn as usual";
    EXPECT_GT(vertices, 0);

    // The same state that skipped drawing above, now with a close request. The close has to be
    // checked before the decision to skip, or the window would answer Hide and stay.
    window.push(host::CloseEvent{});
    EXPECT_EQ(got(content_frame(true, true).action), Got::close) << "the system's close wins while minimized";
}

TEST_F(frames_pane, TheSystemsCloseAndEscapeInTheWindowContent) {
    engine();
    window.push(host::CloseEvent{});
    EXPECT_EQ(got(content_frame(true, false, app::progress::Pause{}).action), Got::close);
    EXPECT_TRUE(body_ran) << "the content is still drawn";

    // The event is pushed again for each frame that needs it. The last check expecting Pause also
    // shows that the close event from the start does not linger.
    window.push(press(Key::Escape));
    EXPECT_EQ(got(content_frame(false, false).action), Got::close) << "Escape on the idle answer";
    window.push(press(Key::Escape));
    EXPECT_EQ(got(content_frame(false, false, app::progress::Pause{}).action), Got::pause)
        << "Escape keeps another answer";
}

TEST_F(frames_pane, EscapeInAnOpenPopupClosesThePopupNotTheWindow) {
    engine();
    const std::vector<chrome::MenuItem<int>> items{chrome::MenuItem<int>::action("&Open", 1),
                                                   chrome::MenuItem<int>::action("&Copy", 2)};
    // menu_open makes the body stop drawing the menu once it has closed; opened makes it ask for
    // the popup only in the first pass. Asking in each pass would open it again after Escape.
    bool menu_open = true;
    bool opened = false;
    const auto buttons = progress_caption_buttons(false);
    const auto pass = [&] {
        ProgressAnswer answer;
        frame(window, [&](memory::WidgetUi& ui) {
            answer = progress_window_content(
                ui,
                {.content_width = width, .title = "37% big.bin", .buttons = buttons, .window = &native,
                 .pane_id = memory::root_id("progress-pane-test"),
                 .content_size = {width, height - dialogs::drawn_caption_height}},
                [&](memory::WidgetUi& body, memory::Point origin) -> ProgressAction {
                    if (!menu_open) return {};
                    if (!opened) chrome::open_popup_by_keyboard(body, "progress-menu");
                    opened = true;
                    const auto outcome = chrome::popup_menu(body, "progress-menu", origin.x + 40, origin.y + 40, items);
                    // Anything but open() ends the menu, whether an item was chosen or it was
                    // dismissed.
                    if (outcome != chrome::MenuOutcome<int>::open()) menu_open = false;
                    // The body's answer stays idle, the only one that Escape may turn into Close.
                    // The idle result of the second pass is therefore due to the popup and not to
                    // the body.
                    return {};
                });
        });
        return answer;
    };
    // The popup must be open before Escape arrives, so one pass runs without input.
    pass();
    ASSERT_TRUE(menu_open);
    window.push(press(Key::Escape));
    EXPECT_EQ(got(pass().action), Got::idle) << "the popup took the Escape";
    EXPECT_FALSE(menu_open) << "and closed";
    window.push(press(Key::Escape));
    EXPECT_EQ(got(pass().action), Got::close) << "the next Escape closes the idle window";
}

}  // namespace
}  // namespace harvel::ui::progress
