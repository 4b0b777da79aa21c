// The progress window's content and frame over the headless harness: the
// status page's rows and buttons by the row's state (the Pause button
// greyed while queued, Resume answering Start, the web-page case), the
// pages that can be hidden, and the frame's window: a top-level window of
// its own with its title, the caption buttons by the tray and what each
// answers, its sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialog_rig.h"
#include "engine/error.h"
#include "scroll_support.h"
#include "app/progress/rename_field.h"
#include "ui/progress/status/progress_content.h"
#include "ui/progress/window/progress_window.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::progress {
namespace {

using namespace scroll::testing;
using app::progress::ProgressAction;
using app::progress::ProgressWindow;

// 370 of 1000 bytes is the 37 percent that the texts and the window title are checked against. The
// address must parse, because the result is dereferenced without a check.
model::Item row_of(model::Status status) {
    model::Item row =
        model::Item::create(9, *engine::Url::parse("http://127.0.0.1:8080/big.bin"), "/tmp/big.bin", model::Category{});
    row.status = status;
    row.size = 1000;
    row.downloaded = 370;
    return row;
}

// Matches a whole painted text, not a part of one, so looking for "1" is not satisfied by "10" or
// by "10240".
bool drew(const widgets::PaintRecord& record, std::string_view text) {
    return std::any_of(record.begin(), record.end(),
                       [&](const widgets::PaintedItem& item) { return item.kind == "text" && item.text == text; });
}

// Keeps two different things with similar names: window_ is the headless window that takes input
// events, while window is the progress window's own state, which clicks change and tests read or
// set directly. Both last for the whole test, so a test that needs a clean state partway through
// has to assign window again.
class ProgressContent : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        theme::set_dark_mode(false);
    }
    // One frame of the content; what it painted and answered.
    widgets::PaintRecord show(const model::Item& row, ContentResult* result = nullptr) {
        // The content is laid out from {0, 0}, so the click positions in these tests are content
        // positions as well. shown_fraction is fixed at 0.37 and does not follow the row; a test
        // that changes row.downloaded must not expect it to move.
        return recorded(
            window_,
            [&](WidgetUi& ui) {
                ContentResult got = progress_content(ui, window, {.row = row, .live = live, .shown_fraction = 0.37,
                                                                  .rename_block_reason = std::nullopt, .live_limit = std::nullopt,
                                                                  .segments = {}, .torrent_view = view},
                                                     {0, 0});
                if (result) *result = std::move(got);
                // Copied out inside the frame because the tip belongs to the ui's memory, and the
                // test reads it after the frame has ended.
                tip = ui.memory().tip ? std::optional(ui.memory().tip->text) : std::nullopt;
            },
            true);
    }
    // A click at (x, y): press in one frame, release in the next.
    ContentResult click(const model::Item& row, float x, float y) {
        window_.push(move_to(x, y));
        window_.push(button(true));
        ContentResult result;
        show(row, &result);
        // show() overwrites the result, so an action answered already on the press has to be
        // returned here. Otherwise the release frame would replace it, usually with an idle
        // answer.
        if (!std::holds_alternative<std::monostate>(result.action)) return result;
        window_.push(button(false));
        show(row, &result);
        return result;
    }

    HeadlessWindow window_{560, 480};
    app::RowLive live;
    std::optional<std::string> tip;  // the hover tip after the last frame
    ProgressWindow window = ProgressWindow::new_state(9, true);
    const torrent::TorrentView* view = nullptr;  // a torrent row's, when a test hands one in
};

// Position of the Pause/Resume button. The click at 176 + 60 in the web-page test uses the same
// height for "Open in browser".
constexpr float pause_x = 352;
constexpr float buttons_y = 245;

TEST_F(ProgressContent, TheStatusRowAndThePauseButtonFollowTheRow) {
    struct Case {
        model::Status status;
        std::string_view status_text;
        std::string_view caption;
        ProgressAction pressed;
    };
    // Queued expects no action at all, since its button is greyed. Stopped and Error both answer
    // Start, because their button resumes.
    const Case cases[] = {
        {model::Status::Queued, "Waiting", "Pause", std::monostate{}},
        {model::Status::Stopped, "Paused", "Resume", app::progress::Start{}},
        {model::Status::Error, "Error: unknown", "Resume", app::progress::Start{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status_text);
        fresh();
        const model::Item row = row_of(c.status);
        const auto record = show(row);
        EXPECT_TRUE(drew(record, c.status_text));
        EXPECT_TRUE(drew(record, c.caption));
        // Either way of writing the size passes: 370 bytes as they are, or 370 / 1024 = 0.361 KB.
        // The percent must be 37.00 in both.
        EXPECT_TRUE(drew(record, "370 Bytes ( 37.00 % )") || drew(record, "0.361 KB ( 37.00 % )"));
        EXPECT_EQ(click(row, pause_x, buttons_y).action, c.pressed);
    }
}

TEST_F(ProgressContent, AWebPageErrorShowsOnlyTheStatusTheParagraphAndOpenInBrowser) {
    fresh();
    model::Item row = row_of(model::Status::Error);
    row.error = "the server sent a web page";
    // The page is chosen by the kind of error that ended the run together with the Error status.
    // The kind is taken from a real WebPage error, so the test does not repeat its value.
    row.ended_error_kind = engine::DownloadError{engine::DownloadError::WebPage{}}.kind();
    const auto record = show(row);
    EXPECT_TRUE(drew(record, "Error"));
    // Searches for the words inside any painted text, because the paragraph need not be painted as
    // one text equal to row.error.
    EXPECT_TRUE(std::any_of(record.begin(), record.end(), [](const widgets::PaintedItem& item) {
        return item.kind == "text" && item.text.find("web page") != std::string::npos;
    })) << "the error as a paragraph";
    EXPECT_TRUE(drew(record, "Open in browser"));
    // The file size row and the Rename button belong to the ordinary page, so their absence shows
    // that the paragraph replaces those rows and is not merely added to them.
    EXPECT_FALSE(drew(record, "File size"));
    EXPECT_FALSE(drew(record, "Rename"));
    // "Open in browser" stands at its own place in the row.
    EXPECT_TRUE(click(row, 176 + 60, buttons_y).open_in_browser);
}

TEST_F(ProgressContent, ANameWithAForbiddenCharacterKeepsConfirmGreyedAndSaysWhy) {
    fresh();
    const model::Item row = row_of(model::Status::Downloading);
    show(row);
    // Into the field, "a:b" typed key by key, then Enter.
    click(row, 200, 181);
    window_.push(press(Key::End));
    // Sixteen is more than the seven characters of "big.bin", so the field ends up empty whatever
    // the exact count, provided the name is no longer than that.
    for (int i = 0; i < 16; ++i) window_.push(press(Key::Backspace));
    show(row);
    for (const char32_t c : std::u32string_view(U"a:b")) window_.push(host::TextEvent{c});
    show(row);
    // Stops the test here if the typing did not arrive. With another text in the field, the checks
    // below would say nothing about the colon.
    ASSERT_EQ(window.rename_text, "a:b");
    EXPECT_FALSE(app::progress::rename_confirm_enabled(window, true));
    // Two ways to commit are tried, Enter and then four seconds without typing. The frame after
    // each gives the content its chance to act on it.
    window_.push(press(Key::Enter));
    show(row);
    window_.advance(std::chrono::seconds(4));
    show(row);
    EXPECT_FALSE(window.pending_rename.has_value()) << "an invalid name is never committed";
    // The pointer resting on the field shows the reason.
    window_.push(move_to(200, 181));
    show(row);
    // The tip needs the pointer to rest. One frame sees it on the field, then 600 ms pass, and the
    // next frame shows the tip.
    window_.advance(std::chrono::milliseconds(600));
    show(row);
    EXPECT_EQ(tip, std::optional<std::string>("This character is not allowed in a file name"));
}

// A click on a box drawn at content y, one frame to press, one to release.
constexpr float box_x = 40;

TEST_F(ProgressContent, TheSpeedLimiterPageHandsOverWhatItsBoxesSay) {
    fresh();
    model::Item row = row_of(model::Status::Downloading);
    window.tab = 1;
    auto record = show(row);
    // The box counts in KB and the handed-over limit in bytes per second: "10" becomes 10 * 1024 =
    // 10240 in the checks below.
    EXPECT_TRUE(drew(record, "10"));
    EXPECT_TRUE(drew(record, "KBytes/sec"));
    EXPECT_FALSE(drew(record, "Limit uploading")) << "only a torrent has the upload column";
    click(row, box_x, 70);  // "Use Speed Limiter"
    EXPECT_TRUE(window.use_limiter);
    EXPECT_EQ(window.pending_limit, (app::progress::SetLimit{true, 10240, false}));
    // Cleared by hand so that the next comparison can only pass on a limit handed over by the next
    // click, not on the one left from before.
    window.pending_limit.reset();
    click(row, 300, 140);  // the remember box's caption area
    EXPECT_EQ(window.pending_limit, (app::progress::SetLimit{true, 10240, true}));
    window.pending_limit.reset();
    click(row, box_x, 70);
    // The remember flag was ticked by the click before and stays set, so switching the limiter off
    // still carries true in the last place.
    EXPECT_EQ(window.pending_limit, (app::progress::SetLimit{false, 10240, true})) << "unticking always goes";

    fresh();
    // The clicks above left the remember box ticked and a limit waiting, so the state is replaced
    // before the torrent's default is looked at.
    window = ProgressWindow::new_state(9, true);
    row.torrent.emplace();
    window.tab = 1;
    record = show(row);
    EXPECT_TRUE(drew(record, "50"));
    EXPECT_TRUE(drew(record, "Limit uploading"));

    // Only digits stay in the box.
    fresh();
    window = ProgressWindow::new_state(9, true);
    window.tab = 1;
    window.use_limiter = true;
    show(row);
    click(row, 70, 111);
    window_.push(press(Key::End));
    // Four deletions are more than the default text needs, so only the typed characters can be
    // left in the box.
    for (int i = 0; i < 4; ++i) window_.push(press(Key::Backspace));
    show(row);
    for (const char32_t c : std::u32string_view(U"2a0")) window_.push(host::TextEvent{c});
    show(row);
    // The letter is dropped on its own, without ending or clearing the input: "2a0" leaves "20".
    EXPECT_EQ(window.limit_text, "20");

    // A remembered 500 B/s shows as 1 KB with the remember box ticked.
    fresh();
    window = ProgressWindow::new_state(9, true);
    row.torrent.reset();
    row.own_limit = 500;
    window.tab = 1;
    // 500 / 1024 is under one half, so plain rounding would show 0. The limit is shown as 1
    // instead.
    EXPECT_TRUE(drew(show(row), "1"));
    // Has to come after show(): new_state() is not given the row, so the tick can only come from
    // drawing the page with row.own_limit set.
    EXPECT_TRUE(window.remember_limit);
}

TEST_F(ProgressContent, CompletionChoicesWaitForTheCompleteWindowToBeTurnedOff) {
    fresh();
    const model::Item row = row_of(model::Status::Downloading);
    window.tab = 2;
    // The rest of the test depends on this starting value, because the completion choices are
    // greyed as long as it is on.
    ASSERT_TRUE(window.show_complete_dialog);
    show(row);
    click(row, box_x, 121);  // "Exit Harvel when done", greyed
    EXPECT_FALSE(window.exit_when_done);
    // While the complete dialog is on there is no completion choice to carry out, which the empty
    // alternative stands for.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(window.completion_choice()));

    click(row, box_x, 62);  // "Show download complete dialog" off
    EXPECT_FALSE(window.show_complete_dialog);
    click(row, box_x, 121);
    EXPECT_TRUE(window.exit_when_done);
    // A greyed box must ignore the click. The same position is clicked again after "Turn off
    // computer" is ticked, so the first miss cannot be blamed on a wrong position.
    click(row, 59, 155);  // "Force processes to terminate" stays greyed until turning off is ticked
    EXPECT_FALSE(window.force_close);
    click(row, box_x, 139);  // "Turn off computer when done"
    EXPECT_TRUE(window.turn_off);
    click(row, 59, 155);
    EXPECT_TRUE(window.force_close);
    click(row, box_x, 104);  // "Hang up modem when done": no dial-up tool, never on
    EXPECT_FALSE(window.hang_up);
    const app::progress::CompletionChoice choice = window.completion_choice();
    // get_if() returns a pointer into choice, which is why the choice is kept in a named variable
    // for as long as actions is used.
    const auto* actions = std::get_if<app::progress::CompletionActions>(&choice);
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->exit_when_done);
    EXPECT_EQ(actions->power, model::TurnOff::ShutDown);
}

TEST_F(ProgressContent, TheConnectionsScrollAndKeepTheirNumbers) {
    fresh();
    engine::DownloadSnapshot snapshot;
    // Adds ids 9 down to 0, so the list arrives in reverse order. The test happens before the
    // decrement, which lets an unsigned counter stop after 0 without wrapping into the body.
    for (std::uint32_t id = 10; id-- > 0;) {
        snapshot.connections.push_back(
            {.id = id, .state = {engine::ConnectionState::Receiving{}}, .bytes = 1024, .speed = 0});
    }
    // live holds only the snapshot's address, so the snapshot must stay alive for each show() that
    // follows.
    live = {.snapshot = &snapshot, .transfer = true, .speed = 0};
    const model::Item row = row_of(model::Status::Downloading);
    auto record = show(row);
    EXPECT_TRUE(drew(record, "1"));
    EXPECT_TRUE(drew(record, "7")) << "six rows a page and the seventh cut";
    EXPECT_FALSE(drew(record, "8"));
    window_.push(move_to(200, 360));
    window_.push(notch(-1));
    // The first frame takes in the wheel step; the second one is recorded, so the checks look at
    // the list after it has moved.
    show(row);
    record = show(row);
    EXPECT_FALSE(drew(record, "1")) << "the wheel moved the list";
    // Ten connections have ids 0 to 9, so the last is numbered "10". It would have another number
    // if rows were counted from the top of the visible part.
    EXPECT_TRUE(drew(record, "10")) << "the last connection keeps its number";
}

TEST_F(ProgressContent, ATorrentWithoutAViewSaysSoOnEveryPage) {
    fresh();
    model::Item row = row_of(model::Status::Downloading);
    row.torrent.emplace();
    for (std::uint8_t page = 0; page < 5; ++page) {
        // view stays null through the loop, so each of the five torrent pages has to fall back to
        // the message and must not draw the details area.
        window.torrent_tab = page;
        const auto record = show(row);
        // The page is turned into an int for the failure message; a std::uint8_t would be printed
        // as a character.
        EXPECT_TRUE(drew(record, "Shown while the torrent is downloading.")) << int{page};
        EXPECT_FALSE(drew(record, "Start positions and download progress by connections"));
    }
}

TEST_F(ProgressContent, OnlyTheOtherPagesCanBeHiddenAndHiddenPagesLeaveTheStrip) {
    fresh();
    const model::Item row = row_of(model::Status::Downloading);
    EXPECT_FALSE(drew(show(row), "Hide tab")) << "the Download status page cannot be hidden";
    window.tab = 1;
    EXPECT_TRUE(drew(show(row), "Hide tab"));
    window_.push(move_to(449, 173));
    window_.push(button(true));
    show(row);
    window_.push(button(false));
    show(row);
    EXPECT_EQ(window.hidden_tabs, std::vector<std::uint8_t>{1});
    // Hiding the page that is being shown must also move the choice to a page that remains, here
    // the first.
    EXPECT_EQ(window.tab, 0);
    EXPECT_EQ(shown_pages(window), (std::vector<std::uint8_t>{0, 2}));
    // Puts the state back on the hidden page by hand. chosen_page() has to correct this when it is
    // read, whatever window.tab says.
    window.tab = 1;
    EXPECT_EQ(chosen_page(window), 0) << "a hidden page is never the chosen one";
    EXPECT_FALSE(drew(show(row), "Speed Limiter"));
}

TEST(progress_frame, CaptionButtonsAndWhatTheyAnswer) {
    EXPECT_EQ(progress_caption_buttons(false).size(), 3U);
    const auto with_tray = progress_caption_buttons(true);
    // Stops before the fixed indexes below if the count is wrong, since with_tray[3] would then be
    // out of range.
    ASSERT_EQ(with_tray.size(), 4U);
    EXPECT_EQ(with_tray[3].kind, caption::CaptionKind::hide);
    EXPECT_FALSE(with_tray[1].enabled) << "Maximize is greyed";
    struct Case {
        std::optional<caption::CaptionKind> clicked;
        bool tray;
        bool to_tray;
        ProgressAction answer;
        bool minimizes;
    };
    const Case cases[] = {
        {caption::CaptionKind::close, false, false, app::progress::Close{}, false},
        {caption::CaptionKind::hide, true, false, app::progress::Hide{}, false},
        {caption::CaptionKind::minimize, true, true, app::progress::Hide{}, false},
        {caption::CaptionKind::minimize, false, true, app::progress::Pause{}, true},
        {caption::CaptionKind::maximize, true, true, app::progress::Pause{}, false},
        {std::nullopt, true, true, app::progress::Pause{}, false},
    };
    for (const Case& c : cases) {
        // Pause plays the content's answer, to see whether the click replaces it or leaves it.
        // apply_caption() changes the action in place and returns only whether to minimize.
        // Minimize becomes Hide when both tray flags are set; with one missing, Pause stays and
        // true is returned.
        ProgressAction action = app::progress::Pause{};
        EXPECT_EQ(apply_caption(c.clicked, c.tray && c.to_tray, action), c.minimizes);
        EXPECT_EQ(action, c.answer);
    }
    EXPECT_EQ(progress_inner_size(true, false, true), (dialogs::Extent{548, 484}));
    EXPECT_EQ(progress_inner_size(true, true, true), (dialogs::Extent{548, 490}));
    EXPECT_EQ(progress_inner_size(false, false, true), (dialogs::Extent{548, 301}));
    // Compared with the 490 above, only the drawn caption is gone: 490 - 32 = 458.
    EXPECT_EQ(progress_inner_size(true, true, false), (dialogs::Extent{548, 458})) << "framed: no drawn caption";
}

class ProgressFrame : public ScrollTest {};

TEST_F(ProgressFrame, TheWindowIsAFramedTopLevelWindowOfItsOwnWithItsPercentTitle) {
    fresh();
    theme::set_dark_mode(false);
    dialogs::testing::FakeDialogs host(&engine(), 548, 472);
    HeadlessWindow owner(930, 470);
    ProgressWindow window = ProgressWindow::new_state(9, true);
    model::Item row = row_of(model::Status::Downloading);
    // Runs the whole window for one frame and returns its action. The row and the state are
    // captured by reference, so changes made between calls show up in the next frame.
    const auto frame_once = [&] {
        ProgressAction action;
        frame(owner, [&](WidgetUi& ui) {
            dialogs::DialogOwner dialog_owner{.host = host, .ui = ui, .zoom = 1};
            action = progress_window(dialog_owner, window, {.row = row, .main_visible = true, .torrent_view = nullptr})
                         .action;
        });
        return action;
    };
    frame_once();
    // back() on an empty list is undefined, so the test must stop here if no window was asked for.
    ASSERT_FALSE(host.shown.empty());
    const host::WindowDescription& made = host.shown.back();
    EXPECT_EQ(made.title, "37% big.bin");
    EXPECT_TRUE(made.taskbar);
    EXPECT_FALSE(made.owner.has_value());
    EXPECT_TRUE(made.decorated) << "framed by the window manager like the dialogs";

    // A limit committed in the frame of an action waits for the next one.
    window.pending_limit = app::progress::SetLimit{.enabled = true, .bytes_per_sec = 2048, .remember = false};
    EXPECT_EQ(frame_once(), ProgressAction{*window.pending_limit});
    row.downloaded = 500;
    frame_once();
    // 500 of 1000 bytes changes the title from 37% to 50%. The count is compared with exactly 1,
    // so a title sent twice in one frame fails as well.
    EXPECT_EQ(host.window.count("title 50% big.bin"), 1U) << "the title is sent again when it changes";
    frame_once();
    EXPECT_EQ(host.window.count("title 50% big.bin"), 1U) << "and only then";
}

}  // namespace
}  // namespace harvel::ui::progress
