// The user's commands through the App with a recording window: what each
// opens, asks or applies (the message for a window not in this build),
// the pickers' ids and titles, the confirmations' texts and when they are
// not asked, the queue rules, and Resume, Stop and the limiter on real
// downloads from the loopback server.

#include <gtest/gtest.h>

#include <thread>

#include "app/core/row_run.h"
#include "app/tests/app_rig.h"
#include "i18n/ui_locale.h"

namespace harvel::app {
namespace {

using Commands = test::AppRig;
using K = CommandKind;

// Stands in for the window: a picker asked for is kept in a list and not opened, so nothing
// answers it and a test reads the request afterwards.
class RecordingWindow final : public FrameContext {
public:
    // Repaint requests are dropped, because the tests drive the app by calling run_command and
    // update themselves.
    void request_repaint_after(std::chrono::milliseconds) override {}
    // Requests pile up in the order they come until a test clears the list, so a test that counts
    // them or reads by index clears it first.
    void request_picker(PickerRequest request) override { pickers.push_back(std::move(request)); }
    std::vector<PickerRequest> pickers;
};

// The queue is a position in the app's queue list and is not checked here, so a test can also pass
// one past the end.
Command with_queue(K kind, std::uint64_t queue) {
    Command command = command_of(kind);
    command.queue = queue;
    return command;
}

Command with_category(K kind, model::CategoryKind category) {
    Command command = command_of(kind);
    command.category = {category, 0};
    return command;
}

// Export is where the flag shows best: true asks for the picker "app-export-ef2" and false for
// "app-export-txt".
Command with_flag(K kind, bool flag) {
    Command command = command_of(kind);
    command.flag = flag;
    return command;
}

// Compared as a whole with the message shown; any other text, or no message at all, counts as
// different.
constexpr std::string_view not_yet = "This is not available in this build yet";

// The order of the members matters: the app's initializer passes the window on, so the window has
// to be built first. On teardown the app goes before the fixture lets go of the window.
struct CommandsWithWindow : Commands {
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::unique_ptr<App> app = make_app({}, system_clock(), true, window);
    // The reference points into the app's list and a later add can move the rows, so callers copy
    // the id at once and look the row up again with find_item.
    model::Item& row(const std::string& name = "file.bin") { return add_row(*app, "/file.bin", name); }
    // Empty when no message is up, which lets a test compare the result with a text without
    // looking for a null first.
    std::optional<std::string> message_text() const {
        return app->message ? app->message->text : std::optional<std::string>();
    }
};

// Each case in this table expects false, so the test fails as soon as one of these commands falls
// back to the "not available" text. A different message passes, just as no message does.
TEST_F(CommandsWithWindow, WindowsNotInThisBuildSaySoInsteadOfDoingNothing) {
    const std::uint64_t id = row().id;
    struct Case {
        Command command;
        bool says_not_yet;
    };
    // One app and one row serve the whole table, and between cases the message alone is reset.
    // What an earlier case opened is therefore still there for the later ones, which matters when
    // the order changes.
    const Case cases[] = {
        {command_of(K::AddUrl), false},  // its own dialog
        {command_of(K::About), false},  // its own window
        {command_of(K::CheckUpdates), false},
        {command_of(K::Options), false},  // its own window
        {command_of(K::Scheduler), false},  // its own window
        {with_queue(K::EditQueue, 0), false},
        {command_of(K::NewQueue), false},
        {command_of(K::Batch), false},  // its own window
        {command_of(K::RssFeeds), false},  // its own window
        {command_of(K::Find), false},  // its own dialog
        {command_of(K::FindNext), false},  // no earlier search: the empty find window
        {command_of(K::Remove), false},  // its own question
        {command_of(K::DeleteCompleted), false},
        {command_of(K::Properties), false},  // its own window
        {with_category(K::DeleteCategory, model::CategoryKind::Music), false},  // its own question
        {with_category(K::DeleteCategory, model::CategoryKind::General), false},
        {with_category(K::DeleteCategory, model::CategoryKind::Torrents), false},
        {command_of(K::TorrentFiles), false},  // the row is no torrent
        {command_of(K::None), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(command_debug_text(c.command));
        // Without this a message left by one case would be judged again in the next.
        app->message.reset();
        // The row is passed as a selection of one with no row clicked, which makes it the current
        // row too.
        app->execute_command(c.command, command_targets({id}, false, 0));
        EXPECT_EQ(message_text() == not_yet, c.says_not_yet);
    }
}

// Adding leaves an open editor alone, while asking for a category's properties replaces what it
// holds. Of the three kinds tried for deletion, General and Torrents are refused without a
// question and Video is asked about.
TEST_F(CommandsWithWindow, CategoryCommandsOpenTheEditorOrTheDeleteQuestion) {
    app->execute_command(command_of(K::AddCategory), {});
    ASSERT_TRUE(app->category_editor);
    EXPECT_FALSE(app->category_editor->kind) << "a new category";
    // The typed name is a marker: an editor built afresh by the second AddCategory would have lost
    // it.
    app->category_editor->name = "typed";
    app->execute_command(command_of(K::AddCategory), {});
    EXPECT_EQ(app->category_editor->name, "typed") << "an open editor stays as it is";
    app->execute_command(with_category(K::CategoryProps, model::CategoryKind::Music), {});
    EXPECT_EQ(app->category_editor->kind, model::CategoryKind::Music) << "properties replace it";
    EXPECT_EQ(app->category_editor->name, "Music");
    for (const auto kind : {model::CategoryKind::General, model::CategoryKind::Torrents, model::CategoryKind::Video}) {
        // A question left from an earlier kind would otherwise count for the next one.
        app->delete_category_question.reset();
        app->execute_command(with_category(K::DeleteCategory, kind), {});
        EXPECT_EQ(app->delete_category_question.has_value(), kind == model::CategoryKind::Video);
    }
}

// The two exports share a title and a picker kind, so the id is what tells them apart. For moving,
// the number of target rows picks the id: one row gives "app-move-rename", two give
// "app-move-many".
TEST_F(CommandsWithWindow, PickersStartUnderTheirIdsWithTheirTitles) {
    struct Case {
        Command command;
        std::string id;
        std::string title;
        PickerRequest::Kind kind;
    };
    const Case cases[] = {
        {command_of(K::OpenTorrentFile), "app-torrent-file", "Open torrent file", PickerRequest::Kind::OpenFile},
        {command_of(K::AddThemeFile), "app-theme-file", "Add a theme file", PickerRequest::Kind::OpenFile},
        {with_flag(K::Export, true), "app-export-ef2", "Export", PickerRequest::Kind::SaveFile},
        {with_flag(K::Export, false), "app-export-txt", "Export", PickerRequest::Kind::SaveFile},
        {with_flag(K::Import, true), "app-import", "Import", PickerRequest::Kind::OpenFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each case so that a size of one proves this command asked exactly once.
        window->pickers.clear();
        app->execute_command(c.command, {});
        ASSERT_EQ(window->pickers.size(), 1U);
        EXPECT_EQ(window->pickers[0].id, c.id);
        EXPECT_EQ(window->pickers[0].title, c.title);
        EXPECT_EQ(window->pickers[0].kind, c.kind);
    }
    // One row moves through the save picker, several through the folder's.
    const std::uint64_t a = row("a.bin").id;
    const std::uint64_t b = row("b.bin").id;
    window->pickers.clear();
    app->execute_command(command_of(K::MoveRename), command_targets({a}, false, 0));
    app->execute_command(command_of(K::MoveRename), command_targets({a, b}, false, 0));
    // Both requests are there although the first was not answered, so a picker still waiting does
    // not hold back the next.
    ASSERT_EQ(window->pickers.size(), 2U);
    EXPECT_EQ(window->pickers[0].id, "app-move-rename");
    EXPECT_EQ(window->pickers[1].id, "app-move-many");
}

// The question needs one current row that is no torrent, no video and not running. The cases take
// these conditions away one at a time, and the finished web row in the middle shows that the
// question does come.
TEST_F(CommandsWithWindow, RedownloadAsksOnlyForAnIdleWebRow) {
    // Rows are added first: a later add moves the list's rows.
    const std::uint64_t web_id = row("web.bin").id;
    const std::uint64_t torrent_id = row("t.bin").id;
    const std::uint64_t video_id = row("v.mp4").id;
    app->find_item(web_id)->status = model::Status::Complete;
    // An empty spec is enough, because having one at all is what sets the row apart from a web
    // download.
    app->find_item(torrent_id)->torrent = model::TorrentSpec{};
    app->find_item(video_id)->video = model::VideoSpec{};

    for (const std::uint64_t id : {torrent_id, video_id}) {
        // Nothing is selected and the row is given as the clicked one, so it becomes the current
        // row. The missing question is then due to the row's kind and not to a missing target.
        app->execute_command(command_of(K::Redownload), command_targets({}, true, id));
        EXPECT_FALSE(app->redownload_question);
    }
    // Two rows selected and no row given: no current download.
    app->execute_command(command_of(K::Redownload), command_targets({web_id, torrent_id}, false, 0));
    // The web row is in this selection and gets its question when it is selected alone just below,
    // so what is missing here is a single current row.
    EXPECT_FALSE(app->redownload_question);

    app->execute_command(command_of(K::Redownload), command_targets({web_id}, false, 0));
    ASSERT_TRUE(app->redownload_question);
    EXPECT_EQ(app->redownload_question->subject, web_id);
    EXPECT_EQ(app->redownload_question->title, "Redownload");
    EXPECT_EQ(app->redownload_question->text,
              "Download \"web.bin\" again from the start? A finished file is replaced when the new download "
              "completes.");

    // A running row is not asked about.
    app->redownload_question.reset();
    // The address asks the server for a limited rate, so that the row is still running when
    // Redownload reaches it.
    const std::uint64_t running = add_row(*app, "/file.bin?rate=100000", "running.bin").id;
    app->start_download(running, false);
    app->execute_command(command_of(K::Redownload), command_targets({}, true, running));
    EXPECT_FALSE(app->redownload_question);
    app->stop_download(running);
    // Ticks until the stopped download has ended, so that no transfer is left when the fixture is
    // torn down.
    tick_until_idle(*app, running);
}

// Queues 0 and 1 cannot be deleted, and an index past the end is ignored. With two queues at the
// start, Night becomes number 2 and the loop tries 0, 1 and 3.
TEST_F(CommandsWithWindow, DeleteQueueAsksOnlyForAQueueThatCanGo) {
    app->queues.push_back(model::Queue::create("Night", false));
    const std::uint64_t night = app->queues.size() - 1;
    for (const std::uint64_t queue : {std::uint64_t{0}, std::uint64_t{1}, night + 1}) {
        app->execute_command(with_queue(K::DeleteQueue, queue), {});
        EXPECT_FALSE(app->delete_queue_question) << queue;
    }
    app->execute_command(with_queue(K::DeleteQueue, night), {});
    ASSERT_TRUE(app->delete_queue_question);
    // The question holds the queue's position, not a lasting id, so it is meaningful only while
    // the queues keep their order.
    EXPECT_EQ(app->delete_queue_question->subject, night);
    EXPECT_EQ(app->delete_queue_question->title, "Delete queue");
    EXPECT_EQ(app->delete_queue_question->text, "Delete the queue \"Night\"? Its downloads stay in the list.");
}

// A row sits in one queue at a time here: adding it to another takes it out of the one before.
// From {done, queued} in queue 0, Plain takes queued and leaves done behind; Mirror, created with
// true, then takes both in the order of the selection.
TEST_F(CommandsWithWindow, AddToQueueTakesAFinishedRowOnlyIntoASyncQueue) {
    // With two queues already there, the added ones get index 2 or higher, so queue 0 is neither
    // of them.
    ASSERT_GE(app->queues.size(), 2U);
    app->queues.push_back(model::Queue::create("Plain", false));
    app->queues.push_back(model::Queue::create("Mirror", true));
    const std::uint64_t plain = app->queues.size() - 2;
    const std::uint64_t mirror = app->queues.size() - 1;
    const std::uint64_t done = row("done.bin").id;
    const std::uint64_t queued = row("queued.bin").id;
    app->find_item(done)->status = model::Status::Complete;
    // Both rows are put into queue 0 directly, so the checks below can see them leave it.
    app->queues[0].items = {done, queued};

    app->execute_command(with_queue(K::AddToQueue, plain), command_targets({done, queued}, false, 0));
    EXPECT_EQ(app->queues[plain].items, std::vector<std::uint64_t>{queued});
    EXPECT_EQ(app->queues[0].items, std::vector<std::uint64_t>{done});

    app->execute_command(with_queue(K::AddToQueue, mirror), command_targets({done, queued}, false, 0));
    EXPECT_EQ(app->queues[mirror].items, (std::vector<std::uint64_t>{done, queued}));
    EXPECT_TRUE(app->queues[0].items.empty());
    EXPECT_TRUE(app->queues[plain].items.empty());
    EXPECT_TRUE(app->list_changed);

    // The command is given the row but no queue, and the row is taken out of the queue that holds
    // it.
    app->execute_command(command_of(K::RemoveFromQueue), command_targets({queued}, false, 0));
    EXPECT_EQ(app->queues[mirror].items, std::vector<std::uint64_t>{done});
}

// Each case runs its command once and then asks whether the setting has its new value. The toggles
// lean on the starting settings: drop target and always dark off, dark mode support on. A toggle
// listed twice would flip back and fail.
TEST_F(CommandsWithWindow, SettingsCommandsApplyAndSave) {
    struct Case {
        Command command;
        std::function<bool(const App&)> applied;
    };
    Command theme = command_of(K::Theme);
    theme.text = "dusk";
    Command language = command_of(K::Language);
    language.text = "fa";
    Command draw = command_of(K::DrawWith);
    draw.number = 0;
    const Case cases[] = {
        {command_of(K::ToggleDropTarget), [](const App& a) { return a.settings.drop_target; }},
        {command_of(K::ToggleAlwaysDark), [](const App& a) { return a.settings.always_dark; }},
        {command_of(K::ToggleDarkMode), [](const App& a) { return !a.settings.dark_mode_support; }},
        {theme, [](const App& a) { return a.settings.theme == "dusk"; }},
        {with_flag(K::SmoothText, true), [](const App& a) { return a.settings.smooth_text; }},
        {with_flag(K::DoubleClickOpen, true), [](const App& a) { return a.settings.double_click_open; }},
        {language, [](const App& a) { return a.settings.language == "fa" && a.settings.language_asked; }},
        {draw, [](const App& a) { return a.settings.renderer == model::Backend::OpenGl; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(command_debug_text(c.command));
        // Cleared before each command, so that every one has to mark the list as changed by
        // itself.
        app->list_changed = false;
        app->execute_command(c.command, {});
        EXPECT_TRUE(c.applied(*app));
        EXPECT_TRUE(app->list_changed);
    }
    // The language command also switches the interface language outside this app object, so it is
    // put back before other tests compare English texts.
    i18n::set_ui_language(std::nullopt);

    // Starts from a queue's view so that ShowAll has something to change; a default View stands
    // for all downloads.
    app->view = model::View::of_queue(0);
    app->execute_command(command_of(K::ShowAll), {});
    EXPECT_EQ(app->view, model::View{});
    const bool shown = app->show_categories;
    app->execute_command(command_of(K::ToggleCategories), {});
    EXPECT_NE(app->show_categories, shown);
}

// The size goes to the nearest step: 138 is 12 away from 150 and 13 away from 125, so the zoom
// becomes 1.5.
TEST_F(CommandsWithWindow, TheInterfaceSizeCommandZoomsToItsStepAndTheUpdateStoresIt) {
    Command size = command_of(K::InterfaceSize);
    size.number = 138;  // nearer to 150 than to 125
    app->list_changed = false;
    app->execute_command(size, {});
    EXPECT_DOUBLE_EQ(window->zoom(), 1.5);
    // The command changes the window's zoom; the setting follows on the next update, which turns
    // 1.5 into 150 and marks the list as changed.
    app->update({});
    EXPECT_EQ(app->settings.interface_size, 150);
    EXPECT_TRUE(app->list_changed);
}

// The arguments are the selection, whether a row was clicked, and that row's id. A clicked row
// inside the selection keeps the whole selection in its order; one outside replaces it.
TEST(CommandTargets, ARowClickedOutsideTheSelectionIsTheOnlyTarget) {
    EXPECT_EQ(command_targets({1, 2}, true, 3).ids, std::vector<std::uint64_t>{3});
    EXPECT_EQ(command_targets({1, 2}, true, 3).current, 3U);
    EXPECT_EQ(command_targets({2, 1}, true, 1).ids, (std::vector<std::uint64_t>{2, 1}));
    // Without a clicked row the third argument is ignored, and a current row exists just when the
    // selection holds exactly one.
    EXPECT_EQ(command_targets({2, 1}, false, 0).current, std::nullopt);
    EXPECT_EQ(command_targets({5}, false, 0).current, 5U);
}

// All three rows go into one Resume, so each is judged by itself: the plain finished row stays as
// it is, while the gallery and the stopped row start again.
TEST_F(CommandsWithWindow, ResumeStartsStoppedRowsAndAFinishedGalleryButNoOtherFinishedRow) {
    const std::uint64_t done = row("done.bin").id;
    const std::uint64_t album = row("gallery").id;
    app->find_item(done)->status = model::Status::Complete;
    app->find_item(album)->status = model::Status::Complete;
    app->find_item(album)->gallery = model::GallerySpec{};
    const std::uint64_t stopped = add_row(*app, "/file.bin", "stopped.bin").id;
    app->find_item(stopped)->status = model::Status::Stopped;

    app->execute_command(command_of(K::Resume), command_targets({done, album, stopped}, false, 0));
    tools_found(*app, album);
    EXPECT_EQ(app->find_item(done)->status, model::Status::Complete);
    // The gallery's own outcome is not waited for, so the check asks no more than that it has left
    // the finished state.
    EXPECT_NE(app->find_item(album)->status, model::Status::Complete);
    tick_until_idle(*app, stopped);
    const model::Item& fetched = *app->find_item(stopped);
    EXPECT_EQ(fetched.status, model::Status::Complete) << fetched.error.value_or("");
    // The hash shows that the bytes really arrived, which the status by itself would not.
    EXPECT_EQ(test::file_sha256(fetched.dest), engine::test::source_sha256());
}

// The idle row is part of the selection on purpose: it must not be marked as stopped by hand,
// since it was not running. The second download, not selected, has to go on until StopAll.
TEST_F(CommandsWithWindow, StopAndStopAllHoldRunningRowsOnly) {
    const std::uint64_t one = add_row(*app, "/file.bin?rate=100000", "one.bin").id;
    const std::uint64_t two = add_row(*app, "/file.bin?rate=100000", "two.bin").id;
    const std::uint64_t idle = row("idle.bin").id;
    app->start_download(one, false);
    app->start_download(two, false);

    app->execute_command(command_of(K::Stop), command_targets({one, idle}, false, 0));
    // A stop takes effect over some ticks, so the status is read after the row has become idle.
    tick_until_idle(*app, one);
    EXPECT_EQ(app->find_item(one)->status, model::Status::Stopped);
    EXPECT_TRUE(app->stopped_by_hand.contains(one));
    EXPECT_FALSE(app->stopped_by_hand.contains(idle));
    EXPECT_TRUE(app->is_running(two));

    // StopAll gets no targets and still reaches the download that was not selected.
    app->execute_command(command_of(K::StopAll), {});
    tick_until_idle(*app, two);
    EXPECT_EQ(app->find_item(two)->status, model::Status::Stopped);
    EXPECT_TRUE(app->stopped_by_hand.contains(two));
}

TEST_F(CommandsWithWindow, TheLimiterThrottlesRunningDownloadsAndLetsThemGo) {
    // The setting counts in units of 1024 bytes, so 100 means 102400 bytes a second for each
    // download.
    constexpr std::uint64_t limit = 100 * 1024;
    app->settings.speed_limit_kb = 100;
    const std::uint64_t one = add_row(*app, "/file.bin?rate=300000", "one.bin").id;
    const std::uint64_t two = add_row(*app, "/file.bin?rate=300000", "two.bin").id;
    app->start_download(one, false);
    app->start_download(two, false);
    // The app moves forward when run_command is called, so waiting means ticking. The time is
    // looked at before each tick, so a span can run over a little.
    auto tick_for = [&](std::chrono::seconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            app->run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    // Both transfer before the limiter is turned on, as when the user does.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Goes on until both have their first bytes; the give-up time keeps a download that does not
    // start from hanging the test.
    while ((app->find_item(one)->downloaded == 0 || app->find_item(two)->downloaded == 0) &&
           std::chrono::steady_clock::now() < give_up) {
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    app->execute_command(command_of(K::LimiterOn), {});
    EXPECT_TRUE(app->settings.speed_limit_on);
    for (const std::uint64_t id : {one, two}) {
        // A row that is not running has no run, so this is asserted before the next line uses it.
        ASSERT_TRUE(row_run(*app->find_item(id)));
        EXPECT_TRUE(transfer_speed_limit(*row_run(*app->find_item(id))).first);
    }
    // Let the limit take hold, then measure over a few seconds: a limit is
    // an upper bound, so a loaded machine only makes the rate lower.
    tick_for(std::chrono::seconds(1));
    // Counted from here, after the settling second, so bytes that came at the full rate do not
    // enter the measurement.
    const std::uint64_t before_one = app->find_item(one)->downloaded;
    const std::uint64_t before_two = app->find_item(two)->downloaded;
    const auto started = std::chrono::steady_clock::now();
    tick_for(std::chrono::seconds(3));
    // Divides by the time that really passed, since three seconds of ticking can take longer on a
    // busy machine.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const auto& [id, before] : {std::pair{one, before_one}, std::pair{two, before_two}}) {
        const double rate = static_cast<double>(app->find_item(id)->downloaded - before) / seconds;
        // The bound is 153600 bytes a second, half as much again as the limit, which leaves room
        // for data arriving in blocks.
        EXPECT_LT(rate, limit * 1.5) << id;
    }

    app->execute_command(command_of(K::LimiterOff), {});
    EXPECT_FALSE(app->settings.speed_limit_on);
    for (const std::uint64_t id : {one, two}) {
        // A download may have ended by now and then has no run to look at, so this is a condition
        // and not an assertion.
        if (const RowRun* run = row_run(*app->find_item(id))) {
            EXPECT_FALSE(transfer_speed_limit(*run).first);
        }
    }
    // Both are told to stop before either is waited for, so they wind down side by side.
    for (const std::uint64_t id : {one, two}) app->stop_download(id);
    tick_until_idle(*app, one);
    tick_until_idle(*app, two);
}

}  // namespace
}  // namespace harvel::app
