// The rows of a long list after its first ones arrive while the App runs:
// in the file's order and made as the start makes its rows; a save or an
// exit before the last one came keeps every row of the file; a command
// by id for a row still to come waits for it, and so does an add.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/answers/answer_step.h"
#include "app/arrival/list_arrival.h"
#include "app/media/playlist/playlist_dialog.h"
#include "app/media/video/video_openings.h"
#include "app/tests/app_rig.h"
#include "model/store/store.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t arriving_list_rows = 30000;
constexpr std::size_t rows_read_first = 5000;

class ListArrivalTest : public test::AppRig {
protected:
    ListArrivalTest() {
        write_list();
        adjust_links = [this](AppLinks& links) {
            RequestHandler others = [](App& app, ipc::QueuedRequest queued) { app.apply_queued(std::move(queued)); };
            links.on_request = answering(std::make_shared<AnswerDesk>(runtime->executor()), std::move(others));
        };
    }

    // The list file of finished rows, its last row changed by `last_row`.
    void write_list(const std::function<void(model::Item&)>& last_row = {}) {
        std::vector<model::Item> rows;
        for (std::size_t n = 1; n <= arriving_list_rows; ++n) {
            const std::string name = "file-" + std::to_string(n) + ".bin";
            model::Item row =
                model::Item::create(n, *engine::Url::parse("http://127.0.0.1:9/" + name), folder.path() / name, {});
            row.status = model::Status::Complete;
            rows.push_back(std::move(row));
        }
        if (last_row) last_row(rows.back());
        model::Settings settings = model::Settings::defaults();
        settings.automation_api = true;
        const auto text = model::store::list_text(arriving_list_rows + 1, rows, {}, std::nullopt, settings,
                                                  model::builtin_queues());
        std::ofstream(list_file()) << *text;
        written = model::store::load_from(list_file()).rows;
    }
    std::filesystem::path list_file() const { return folder.path() / "downloads.json"; }
    std::unique_ptr<App> opened() {
        auto app = make_app(model::store::load_from(list_file(), rows_read_first));
        app->downloads_folder = folder.path();
        return app;
    }
    // Frames, as the woken loop makes them, until every row has arrived.
    static void until_arrived(App& app) {
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        while (app.rows_arriving() && std::chrono::steady_clock::now() < give_up) {
            app.run_command();
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(app.rows_arriving(), nullptr) << "the rows never all arrived";
    }
    // Frames until a run has arrived after the first rows.
    static void until_a_run_arrived(App& app) {
        app.run_command();
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        while (app.items.size() == rows_read_first && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(5ms);
            app.run_command();
        }
        ASSERT_GT(app.items.size(), rows_read_first);
    }
    std::vector<model::Item> saved_rows() { return model::store::load_from(list_file()).rows; }
    // A playlist of the one video at `address`, saved as talk.mp4.
    void add_playlist(App& app, const std::string& address) {
        app.video_dialog = media::new_video_dialog(app, address, {});
        media::PlaylistDownload playlist;
        playlist.videos = {media::PlaylistVideo{*engine::Url::parse(address), "talk"}};
        playlist.selector = "best";
        playlist.folder = folder.path();
        playlist.extension = "mp4";
        media::finish_video_dialog(app, std::move(playlist));
    }
    // The grabber's links, `address` alone, sent to the queue.
    static void queue_from_grabber(App& app, const std::string& address) {
        app.grab_links({}, {});  // an empty grabber opens at once
        ASSERT_TRUE(app.grabber);
        GrabberEntry link;
        link.address = address;
        app.grabber->add_links(std::vector{link}, "Test", nullptr);
        app.close_grabber(App::GrabberEnd::Queue);
    }

    std::vector<model::Item> written;  // every row as a whole read gives it
};

TEST_F(ListArrivalTest, TheRowsArriveInTheFileOrderAfterTheFirstFrame) {
    auto app = opened();
    ASSERT_NE(app->rows_arriving(), nullptr);
    EXPECT_EQ(app->items.size(), rows_read_first);
    app->run_command();  // the first frame's: nothing arrives before it is drawn
    EXPECT_EQ(app->items.size(), rows_read_first);
    until_arrived(*app);
    EXPECT_EQ(app->items, written);
    EXPECT_EQ(app->next_id, arriving_list_rows + 1);
}

// A save while rows still arrive, and the exit, write the rows not yet
// taken as they stand in the file, after the rows taken.
TEST_F(ListArrivalTest, ASaveOrTheExitDuringTheArrivalKeepsEveryRow) {
    struct Case {
        const char* when;
        std::size_t frames;  // before the save; the first takes nothing
        bool exit;
        bool slow;  // a run arrives alone, and before it the rows are not even found
    };
    const std::vector<Case> cases{{"a save before any row arrived", 1, false, false},
                                  {"a save before the rows to come were found", 1, false, true},
                                  {"a save after a run arrived", 0, false, true},
                                  {"the exit before any row arrived", 1, true, false},
                                  {"the exit before the rows to come were found", 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.slow) setenv("QRV_TEST_SLOW_ARRIVAL", "1000", 1);
        auto app = opened();
        unsetenv("QRV_TEST_SLOW_ARRIVAL");
        for (std::size_t frame = 0; frame < c.frames; ++frame) app->run_command();
        if (c.frames == 0) {
            until_a_run_arrived(*app);
            ASSERT_NE(app->rows_arriving(), nullptr);
        }
        if (c.exit) {
            ASSERT_TRUE(app->end_session());
            app.reset();
        } else {
            app->save_list_now();
            ASSERT_TRUE(app->list_saver()->wait_idle(std::chrono::steady_clock::now() + 60s));
        }
        EXPECT_EQ(saved_rows(), written);
        if (app) {
            // The arrival goes on over the saved file as it was read.
            until_arrived(*app);
            EXPECT_EQ(app->items, written);
        }
    }
}

TEST_F(ListArrivalTest, ACommandByIdForARowStillToComeAppliesOnceItHasArrived) {
    auto app = opened();
    ipc::IpcRequest remove;
    remove.action = "remove";
    remove.ids = {arriving_list_rows};
    auto [slot, reply] = ipc::make_reply_slot();
    ASSERT_TRUE(request_sender->send({std::move(remove), std::move(slot)}));
    app->run_command();
    EXPECT_EQ(reply.wait_for(0ms), std::nullopt) << "answered before its row arrived";
    until_arrived(*app);
    std::optional<std::string> answer;
    for (int round = 0; round < 600 && !answer; ++round) {
        app->run_command();
        answer = reply.wait_for(50ms);
    }
    EXPECT_EQ(answer, R"({"done":[30000],"skipped":[]})");
    EXPECT_EQ(app->items.size(), arriving_list_rows - 1);
    EXPECT_EQ(app->find_item(arriving_list_rows), nullptr);
}

// The video window's add, a playlist's, the link grabber's links and its
// choice all look at every row (a duplicate, a free name, a listed
// address, the packages' numbers): made while rows still arrive, each
// waits for the last row, here the one it must see.
TEST_F(ListArrivalTest, TheVideoPlaylistAndGrabberAddsWaitForTheLastRow) {
    const std::string last_address = "http://127.0.0.1:9/file-" + std::to_string(arriving_list_rows) + ".bin";
    struct Case {
        const char* add;
        std::function<void(model::Item&)> last_row;
        std::function<void(App&)> act;
        std::function<void(App&)> check;
    };
    const std::vector<Case> cases{
        {"the video window's add",
         [](model::Item& last) {
             last.video = model::VideoSpec{"best", {}, {}, false};
             last.status = model::Status::Stopped;  // a finished one whose file is gone is replaced unasked
         },
         [&](App& app) {
             app.settings.duplicate_action = 0;  // ask
             app.video_dialog = media::new_video_dialog(app, last_address, {});
             VideoRequest pick;
             pick.page = *engine::Url::parse(last_address);
             pick.selector = "best";
             pick.target = folder.path() / "talk.mp4";
             pick.start_now = false;
             media::finish_video_dialog(app, std::move(pick));
         },
         [](App& app) {
             ASSERT_TRUE(app.duplicate_question);
             EXPECT_EQ(app.duplicate_question->existing, arriving_list_rows);
         }},
        {"a playlist's add",
         [&](model::Item& last) { last.dest = folder.path() / "talk.mp4"; },
         [&](App& app) { add_playlist(app, last_address); },
         [&](App& app) {
             ASSERT_EQ(app.items.size(), arriving_list_rows + 1);
             EXPECT_EQ(app.items.back().dest, folder.path() / "talk (1).mp4");
         }},
        {"the grabber's links",
         {},
         [&](App& app) {
             GrabberEntry link;
             link.address = last_address;
             app.grab_links(std::vector{link}, "Test");
         },
         [](App& app) {
             ASSERT_TRUE(app.grabber);
             ASSERT_EQ(app.grabber->links().size(), 1u);
             EXPECT_TRUE(app.grabber->links()[0].in_list);
         }},
        {"the grabber's choice",
         [](model::Item& last) { last.package = model::PackageTag{9, "old", false, false}; },
         [](App& app) { queue_from_grabber(app, "http://127.0.0.1:9/new.bin"); },
         [](App& app) {
             ASSERT_EQ(app.items.size(), arriving_list_rows + 1);
             ASSERT_TRUE(app.items.back().package);
             EXPECT_EQ(app.items.back().package->id, 10u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.add);
        write_list(c.last_row);
        auto app = opened();
        app->settings.grabber_check = false;
        ASSERT_NE(app->rows_arriving(), nullptr);
        c.act(*app);
        app->run_command();
        EXPECT_EQ(app->items.size(), rows_read_first) << "added before the last row arrived";
        EXPECT_FALSE(app->grabber);
        EXPECT_FALSE(app->duplicate_question);
        until_arrived(*app);
        c.check(*app);
    }
}

// The exit, or a relaunch's save, before the last row came: the adds that
// wait for it are made first, and the last list holds every row of the
// file and the added one.
TEST_F(ListArrivalTest, AnAddHeldAtTheExitIsSavedWithEveryRow) {
    const std::string added = "http://127.0.0.1:9/added.bin";
    struct Case {
        const char* add;
        std::size_t frames;  // before the add; the first takes nothing
        std::function<void(App&)> act;
    };
    const std::vector<Case> cases{
        {"the Add URL window's link, before the rows to come were found", 1,
         [&](App& app) { app.apply_pending_add(HeldLink{*engine::Url::parse(added), std::nullopt}); }},
        {"the Add URL window's link, after a run arrived", 0,
         [&](App& app) { app.apply_pending_add(HeldLink{*engine::Url::parse(added), std::nullopt}); }},
        {"a playlist's add", 1, [&](App& app) { add_playlist(app, added); }},
        {"the grabber's choice", 0, [&](App& app) { queue_from_grabber(app, added); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.add);
        write_list();  // the last case's exit saved over it
        setenv("QRV_TEST_SLOW_ARRIVAL", "1000", 1);
        auto app = opened();
        unsetenv("QRV_TEST_SLOW_ARRIVAL");
        app->settings.grabber_check = false;
        for (std::size_t frame = 0; frame < c.frames; ++frame) app->run_command();
        if (c.frames == 0) {
            until_a_run_arrived(*app);
        }
        c.act(*app);
        app->run_command();
        ASSERT_NE(app->rows_arriving(), nullptr) << "every row arrived before the exit";
        ASSERT_TRUE(app->end_session());
        app.reset();
        const auto saved = saved_rows();
        ASSERT_EQ(saved.size(), arriving_list_rows + 1);
        EXPECT_EQ(std::vector(saved.begin(), saved.begin() + arriving_list_rows), written);
        EXPECT_EQ(saved.back().url.text(), added);
        EXPECT_GT(saved.back().id, arriving_list_rows);
    }
}

}  // namespace
}  // namespace harvel::app
