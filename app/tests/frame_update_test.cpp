// The frame update through the App with a recording window: the pickers'
// answers each reach their handler, the scale's change carries the saved
// drop-target place and the interface size, the view and the window's
// place are remembered (never while minimized), and the window's own
// steps run in their stages.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "app/tests/app_rig.h"
#include "crash/frame_watch.h"

namespace harvel::app {
namespace {

using FrameUpdate = test::AppRig;

// Drives App::update frame by frame against a fake window and checks what each call leaves in the
// settings, the message, the torrent dialog and the window's commands. Tests set RecordingWindow's
// fields before a frame and read its collected commands afterwards, while FiledAnswers supplies
// the picker_answer hook and notes which ids were asked. Hooks a test does not need stay empty,
// down to app->update({}) with none at all. Several tests run a first frame to settle the App's
// state, so that a later frame shows one change alone.
class RecordingWindow final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds) override {}
    ViewportState viewport() const override { return state; }
    double pixels_per_point() const override { return ppp; }
    void send_viewport_command(viewport::Command command) override { commands.push_back(command); }

    ViewportState state;
    double ppp = 1;
    // Grows over all frames of a test and is not cleared here, so a size check counts every
    // command since the window was made.
    std::vector<viewport::Command> commands;
};

// Answers filed by id, each handed out once, as the pickers' slots do.
struct FiledAnswers {
    // The transparent std::less<> lets find take the hook's string_view without building a
    // std::string first.
    std::map<std::string, std::filesystem::path, std::less<>> filed;
    std::vector<std::string> asked;

    // The lambda captures this, so the FiledAnswers must outlive the frame that uses the hooks.
    // Each call gives new hooks over the same map, which is how an answer taken in one frame is
    // gone in the next.
    UpdateHooks hooks() {
        return {.picker_answer =
                    [this](std::string_view id) -> std::optional<std::filesystem::path> {
                        // Noted before the look-up, so ids without an answer count as asked too.
                        asked.emplace_back(id);
                        auto found = filed.find(id);
                        if (found == filed.end()) return std::nullopt;
                        // Copied out before the erase, which destroys the entry that found points
                        // to.
                        auto path = found->second;
                        filed.erase(found);
                        return path;
                    },
                .keep_windows_inactive = {},
                .fit_main_window = {},
                .drops = {},
                .theme = {},
                .main_window = {},
                .dialogs = {}};
    }
};

TEST_F(FrameUpdate, EachPickerAnswerReachesItsHandlerOnceInTheFixedOrder) {
    auto window = std::make_shared<RecordingWindow>();
    auto app = make_app({}, system_clock(), true, window);
    add_row(*app, "/file.bin");
    FiledAnswers answers;
    const auto exported = folder.path() / "list.txt";
    // The map sorts app-export-txt before app-torrent-file, while the App asks for the torrent
    // first, so the order checked below comes from the App and not from the map.
    answers.filed = {{"app-export-txt", exported}, {"app-torrent-file", folder.path() / "a.torrent"}};

    app->update(answers.hooks());
    const std::vector<std::string> order{"app-torrent-file", "app-export-ef2",  "app-export-txt", "app-import",
                                         "app-theme-file",   "app-move-rename", "app-move-many"};
    // All seven ids are asked in one frame although five of them have nothing filed.
    EXPECT_EQ(answers.asked, order);
    ASSERT_TRUE(std::filesystem::exists(exported));
    std::ifstream in(exported);
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("/file.bin"), std::string::npos);
    // The chosen file opens the add-torrent window, which looks it up.
    ASSERT_TRUE(app->torrent_dialog);
    EXPECT_EQ(app->torrent_dialog->entry, (folder.path() / "a.torrent").string());

    // A later frame finds nothing: the export is not written again.
    std::filesystem::remove(exported);
    // Both answers were erased when they were handed out, so all pickers now return nullopt.
    app->update(answers.hooks());
    EXPECT_FALSE(std::filesystem::exists(exported));
    EXPECT_TRUE(app->waiting_torrents.empty()) << "the same file is not offered again";
    // Its look-up answers (the file is not there) before the App goes.
    const auto answer = app->torrent_dialog->answer->take_within(std::chrono::seconds(30));
    ASSERT_TRUE(answer);
    // The string alternative carries the failure's text; a.torrent was never written to the
    // folder.
    EXPECT_TRUE(std::holds_alternative<std::string>(*answer));
}

TEST_F(FrameUpdate, AChosenThemeFileGoesToTheThemesOrSaysTheyAreMissing) {
    auto app = make_app({}, system_clock(), true, std::make_shared<RecordingWindow>());
    FiledAnswers answers;
    answers.filed = {{"app-theme-file", "/tmp/dusk.json"}};
    // With no theme_file_sink set, the message is there as soon as this one frame returns.
    app->update(answers.hooks());
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->text, "theme files are not available in this build yet");

    // The sink reads the user's file: never on the window thread.
    std::mutex lock;
    // The sink writes added and reader on another thread while this one runs frames, so both are
    // touched under the lock.
    std::vector<std::filesystem::path> added;
    std::optional<std::thread::id> reader;
    app->theme_file_sink = [&](const std::filesystem::path& path) -> std::expected<std::string, std::string> {
        const std::lock_guard held(lock);
        added.push_back(path);
        reader = std::this_thread::get_id();
        return std::unexpected("not a theme file");
    };
    // The loop below ends as soon as a message is there, so the earlier one must go first.
    app->message.reset();
    answers.filed = {{"app-theme-file", "/tmp/dusk.json"}};
    app->update(answers.hooks());
    answers.filed.clear();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frames keep running while the sink works elsewhere. The loop ends after ten seconds at the
    // latest, and the ASSERT after it tells a timeout from an answer.
    while (!app->message && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        app->update(answers.hooks());
    }
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->text, "not a theme file");
    const std::lock_guard held(lock);
    // One entry shows that the frames run while waiting did not hand the file to the sink again.
    EXPECT_EQ(added, std::vector<std::filesystem::path>{"/tmp/dusk.json"});
    ASSERT_TRUE(reader);
    EXPECT_NE(*reader, std::this_thread::get_id());
}

TEST_F(FrameUpdate, AScaleChangeMovesTheSavedDropTargetAndStoresTheInterfaceSize) {
    auto window = std::make_shared<RecordingWindow>();
    auto app = make_app({}, system_clock(), true, window);
    app->settings.drop_target_pos = model::ScreenPoint{300, 600};
    // Runs at scale 1 and must leave the place alone, which gives the change below a known
    // starting scale.
    app->update({});
    EXPECT_EQ(app->settings.drop_target_pos, (model::ScreenPoint{300, 600}));
    EXPECT_TRUE(window->commands.empty());

    window->set_zoom(1.5);
    // Cleared so that a true value after the next frame comes from the scale change.
    app->list_changed = false;
    app->update({});
    // The place is multiplied by old scale over new: 300 / 1.5 = 200 and 600 / 1.5 = 400, which
    // keeps the same spot in pixels. The interface size is the scale in percent, 1.5 giving 150.
    EXPECT_EQ(app->settings.drop_target_pos, (model::ScreenPoint{200, 400}));
    EXPECT_EQ(app->settings.interface_size, 150);
    EXPECT_EQ(app->scale, 1.5);
    EXPECT_TRUE(app->list_changed);
    ASSERT_EQ(window->commands.size(), 1U);
    // The smallest size is sent again on the change as 600 by 300, not multiplied by 1.5.
    EXPECT_EQ(window->commands[0], viewport::Command(viewport::SmallestInnerSize{.width = 600, .height = 300}));

    // The same scale again moves nothing further.
    app->update({});
    EXPECT_EQ(app->settings.drop_target_pos, (model::ScreenPoint{200, 400}));
    EXPECT_EQ(window->commands.size(), 1U);
}

TEST_F(FrameUpdate, TheMainWindowIsFittedOnceEachZoomChangeSettled) {
    auto window = std::make_shared<RecordingWindow>();
    auto app = make_app({}, system_clock(), true, window);
    std::vector<std::pair<double, double>> fits;
    UpdateHooks hooks;
    hooks.fit_main_window = [&](double width, double height) { fits.emplace_back(width, height); };
    app->update(hooks);
    app->update(hooks);
    // The first frame fits the window and the second adds nothing.
    EXPECT_EQ(fits.size(), 1U);
    EXPECT_EQ(fits.front(), std::make_pair(600.0, 300.0));

    window->set_zoom(1.75);
    app->update(hooks);  // the frame of the change: not yet
    EXPECT_EQ(fits.size(), 1U);
    app->update(hooks);
    app->update(hooks);
    // Of the two frames after the change, the first fits and the second does not, so the count
    // goes from 1 to 2.
    EXPECT_EQ(fits.size(), 2U);
}

TEST_F(FrameUpdate, TheWindowsPlaceIsRememberedButNeverWhileMinimized) {
    using Point = ViewportState::Point;
    using Size = ViewportState::Size;
    struct Case {
        const char* name;
        // In the rows below the third value is maximized and the fourth is minimized.
        ViewportState state;
        double ppp;
        std::optional<model::WindowPlace> place;
        bool maximized;
    };
    // Put into the settings before each frame. A case that expects it back shows that the frame
    // wrote no place.
    const model::WindowPlace earlier{10, 20, 800, 500};
    // The place is stored in pixels, points times ppp: at 1.5, 100, 80, 600 and 400 become 150,
    // 120, 900 and 600. A maximized window sets its flag but keeps the earlier place, and without
    // a position the size alone is not stored either.
    const Case cases[] = {
        {"normal", {Point{100, 80}, Size{900, 600}, false, false, true}, 1, model::WindowPlace{100, 80, 900, 600},
         false},
        {"in pixels", {Point{100, 80}, Size{600, 400}, false, false, true}, 1.5,
         model::WindowPlace{150, 120, 900, 600}, false},
        {"minimized", {Point{-32000, -32000}, Size{1, 1}, false, true, false}, 1, earlier, false},
        {"maximized", {Point{0, 0}, Size{1600, 1000}, true, false, true}, 1, earlier, true},
        {"place unknown", {std::nullopt, Size{900, 600}, false, false, true}, 1, earlier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_shared<RecordingWindow>();
        window->ppp = c.ppp;
        window->state = c.state;
        auto app = make_app({}, system_clock(), true, window);
        app->settings.window = earlier;
        app->update({});
        EXPECT_EQ(app->settings.window, c.place);
        EXPECT_EQ(app->settings.window_maximized, c.maximized);
    }
}

TEST_F(FrameUpdate, AnUnknownMaximizedStateKeepsTheLastKnownOne) {
    auto window = std::make_shared<RecordingWindow>();
    auto app = make_app({}, system_clock(), true, window);
    window->state = {ViewportState::Point{0, 0}, ViewportState::Size{1600, 1000}, true, false, true};
    app->update({});
    EXPECT_TRUE(app->settings.window_maximized);
    // An empty optional means the window cannot tell, which must not be read as false.
    window->state.maximized.reset();
    app->update({});
    EXPECT_TRUE(app->settings.window_maximized);
    // No place was set beforehand, so nullopt shows that neither frame stored the maximized size
    // as the normal one.
    EXPECT_EQ(app->settings.window, std::nullopt);
}

TEST_F(FrameUpdate, TheTreesViewIsRemembered) {
    auto app = make_app({}, system_clock(), true, std::make_shared<RecordingWindow>());
    app->update({});
    // The first frame may mark the list as changed; the second, with the same view, must not.
    app->list_changed = false;
    app->update({});
    EXPECT_FALSE(app->list_changed);

    app->view = model::View::of_category({model::CategoryKind::Music, 0});
    app->branches[2] = true;
    app->show_categories = false;
    app->update({});
    EXPECT_TRUE(app->list_changed);
    EXPECT_EQ(app->settings.view, app->view);
    EXPECT_TRUE(app->settings.branches[2]);
    EXPECT_FALSE(app->settings.show_categories);
}

TEST_F(FrameUpdate, TheWindowsStepsRunInTheirStages) {
    auto app = make_app({}, system_clock(), true, std::make_shared<RecordingWindow>());
    std::vector<std::pair<std::string, std::uint8_t>> seen;
    // The name is captured by copy because the returned step runs after mark has returned. The
    // stage is read inside the step, so it is the one in force while that step runs.
    auto mark = [&](std::string name) { return [&seen, name] { seen.emplace_back(name, crash::frame_stage()); }; };
    app->update({.picker_answer = {},
                 .keep_windows_inactive = {},
                 .fit_main_window = {},
                 .drops = {},
                 .theme = mark("theme"),
                 .main_window = mark("main"),
                 .dialogs = mark("dialogs")});
    const std::vector<std::pair<std::string, std::uint8_t>> expected{{"theme", 14}, {"main", 16}, {"dialogs", 17}};
    EXPECT_EQ(seen, expected);
    // Still true after update has returned: update does not itself mark the end of the frame.
    EXPECT_TRUE(crash::frame_in_update());
}

}  // namespace
}  // namespace harvel::app
