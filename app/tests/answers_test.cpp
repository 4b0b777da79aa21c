// The running program's answers to automation clients, from an App built
// on a fixture list and reached through the real channel server and client
// on loopback (the paired device through the in-process asker): the list,
// the actions with their done and skipped ids, queues, the switch, free
// space off the window thread, and the video rows against a scripted side.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <regex>
#include <thread>

#include "app/answers/answer_step.h"
#include "app/answers/list_answer.h"
#include "app/tests/loopback_channel.h"
#include "app/core/app.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/download.h"
#include "ipc/answers/answer_fields.h"
#include "ipc/automation_channel.h"
#include "ipc/client.h"
#include "ipc/endpoint.h"
#include "ipc/inbox.h"
#include "ipc/token.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each case's scripted look-up side says what it was asked.
class ScriptedVideos final : public VideoSide {
public:
    std::optional<std::string> window_page;
    bool ytdlp = true;
    ipc::VideoLookupAnswer started = ipc::VideoLookupAnswer::with_state("busy");
    ipc::VideoLookupAnswer polled = ipc::VideoLookupAnswer::with_state("gone");
    std::optional<VideoAdd> picked;

    std::optional<std::string> page_for_window(const ipc::IpcRequest&) override { return window_page; }
    bool ytdlp_found() override { return ytdlp; }
    ipc::VideoLookupAnswer start(App&, const ipc::IpcRequest&, Clock::Instant) override { return started; }
    ipc::VideoLookupAnswer poll(std::string_view, Clock::Instant) override { return polled; }
    std::optional<VideoAdd> pick(App&, const ipc::VideoPick&, bool, Clock::Instant) override { return picked; }
};

constexpr std::string_view stamp = "Dec 01 10:00:00 2026";
// Slow enough that a started row still runs when the next request comes.
constexpr std::string_view slow_file = "/file.bin?rate=20000";

class AnswersTest : public engine::test::DownloadRig {
protected:
    // Rows in every status, a finished gallery and two queues; `with_window`
    // for the answers a window-less program never gives.
    void open(bool with_window = false) {
        model::store::LoadedList list;
        list.settings.automation_api = true;
        list.settings.custom_categories = {{1, "Podcasts", "mp3", std::nullopt}};
        const auto row = [&](std::uint64_t id, std::string name, model::Status status, model::Category category = {}) {
            model::Item item = model::Item::create(id, engine::test::url_of("http://ann:pw@files.example/" + name),
                                                   folder.path() / name, category);
            item.status = status;
            item.added = std::string(stamp);
            item.error = "earlier failure";
            list.rows.push_back(std::move(item));
            return &list.rows.back();
        };
        row(2, "queued.bin", model::Status::Queued);
        row(3, "gallery", model::Status::Complete)->gallery.emplace();
        row(4, "done.zip", model::Status::Complete, model::Category{model::CategoryKind::Compressed})->size = 1000;
        row(5, "failed.mp3", model::Status::Error, model::Category::custom(1));
        row(6, "listed.bin", model::Status::Downloading);
        row(8, "stopped.bin", model::Status::Stopped)->downloaded = 10;
        list.rows.back().url = engine::test::url_of(server->url(std::string(slow_file)));
        list.next_id = 9;
        list.queues.push_back(model::Queue::create(std::string(model::main_queue_name), false));
        list.queues.back().items = {2, 8};
        list.queues.push_back(model::Queue::create("Night", false));
        list.queues.back().items = {6};

        auto [sender, receiver] = ipc::make_request_channel();
        inbox_.emplace(ipc::AppInbox{sender, [] {}});
        AppLinks links{runtime->executor(), std::make_shared<HeadlessContext>(), std::move(receiver)};
        links.has_window = with_window;
        links.list_path = folder.path() / "downloads.json";
        desk = std::make_shared<AnswerDesk>(runtime->executor());
        desk->videos = videos;
        links.on_request = answering(desk);
        app = App::create(std::move(links), std::move(list));
        app->windowless = !with_window;
        app->downloads_folder = folder.path();
        channel_.emplace(sender, folder.path());
    }

    // A running row 7 from the loopback server, slow enough to stay running.
    void add_running_row() {
        app->items.push_back(model::Item::create(7, engine::test::url_of(server->url(std::string(slow_file))),
                                                 folder.path() / "running.bin", {}));
        app->start_download(7, false);
        ASSERT_TRUE(app->is_running(7));
    }

    // The frame ticks while the asker waits, as the window's loop would.
    std::string tick_until(std::future<std::string> asked) {
        while (asked.wait_for(5ms) != std::future_status::ready) app->run_command();
        return asked.get();
    }
    std::string ask(ipc::IpcRequest request) {
        const ipc::Client client(channel_->endpoint_file());
        return tick_until(std::async(std::launch::async, [client, request] {
            auto answer = client.exchange(request, ipc::answer_wait);
            return answer ? *answer : "(send failed)";
        }));
    }
    std::string ask_from_paired_device(ipc::IpcRequest request) {
        request.from_remote = true;
        return tick_until(std::async(std::launch::async, [inbox = *inbox_, request] {
            return ipc::ask_in_process(inbox, request, ipc::answer_wait).value_or("(none)");
        }));
    }
    static ipc::IpcRequest action(std::string name, std::vector<std::uint64_t> ids = {},
                                  std::optional<std::string> queue = std::nullopt) {
        ipc::IpcRequest request;
        request.action = std::move(name);
        request.ids = std::move(ids);
        request.queue = std::move(queue);
        return request;
    }
    static ipc::IpcRequest query(std::optional<std::string> text) {
        ipc::IpcRequest request;
        request.query = std::move(text);
        return request;
    }
    void settle(std::uint64_t id) {
        app->stop_download(id);
        while (app->is_running(id)) {
            app->run_command();
            std::this_thread::sleep_for(10ms);
        }
    }

    std::shared_ptr<ScriptedVideos> videos = std::make_shared<ScriptedVideos>();
    std::shared_ptr<AnswerDesk> desk;
    std::unique_ptr<App> app;

private:
    std::optional<ipc::AppInbox> inbox_;
    std::optional<test::LoopbackChannel> channel_;
};

std::string without_live_figures(std::string text) {
    text = std::regex_replace(text, std::regex(R"("speed":\d+,"queues")"), R"("speed":0,"queues")");
    return std::regex_replace(text, std::regex(R"("free":(null|\d+)\})"), R"("free":null})");
}

// A local asker sees each address with its password as ***.
TEST_F(AnswersTest, TheListMatchesItsGoldenForm) {
    open();
    const std::string f = folder.path().string();
    const std::string row_tail = std::string(R"("added":")") + std::string(stamp) + "\",";
    const std::string expected =
        R"({"downloads":[)"
        R"({"id":2,"file":"queued.bin","url":"http://ann:***@files.example/queued.bin","path":")" + f +
        R"(/queued.bin","status":"Queued","size":null,"downloaded":0,"speed":0,)" + row_tail +
        R"("category":"General"},)"
        R"({"id":3,"file":"gallery","url":"http://ann:***@files.example/gallery","path":")" + f +
        R"(/gallery","status":"Complete","size":null,"downloaded":0,"speed":0,)" + row_tail +
        R"("category":"General"},)"
        R"({"id":4,"file":"done.zip","url":"http://ann:***@files.example/done.zip","path":")" + f +
        R"(/done.zip","status":"Complete","size":1000,"downloaded":0,"speed":0,)" + row_tail +
        R"("category":"Compressed"},)"
        R"({"id":5,"file":"failed.mp3","url":"http://ann:***@files.example/failed.mp3","path":")" + f +
        R"(/failed.mp3","status":"Error","size":null,"downloaded":0,"speed":0,)" + row_tail +
        R"("category":"Podcasts","error":"earlier failure"},)"
        R"({"id":6,"file":"listed.bin","url":"http://ann:***@files.example/listed.bin","path":")" + f +
        R"(/listed.bin","status":"Downloading","size":null,"downloaded":0,"speed":0,)" + row_tail +
        R"("category":"General"},)"
        R"({"id":8,"file":"stopped.bin","url":")" + server->url(std::string(slow_file)) + R"(","path":")" + f +
        R"(/stopped.bin","status":"Stopped","size":null,"downloaded":10,"speed":0,)" + row_tail +
        R"("category":"General"}],)"
        R"("speed":0,"queues":[{"name":"Main download queue","running":false,"ids":[2,8]},)"
        R"({"name":"Night","running":false,"ids":[6]}],)"
        R"("categories":[{"key":"General","name":"General"},{"key":"Compressed","name":"Compressed"},)"
        R"({"key":"Documents","name":"Documents"},{"key":"Music","name":"Music"},)"
        R"({"key":"Programs","name":"Programs"},{"key":"Video","name":"Video"},)"
        R"({"key":"Torrents","name":"Torrents"},{"key":"Podcasts","name":"Podcasts"}],"free":null})";
    EXPECT_EQ(without_live_figures(ask(query("list"))), expected);

    app->items.front().file_name = "queued\xff.bin";  // a Linux name may hold any bytes
    EXPECT_NE(ask(query("list")).find("\"file\":\"queued\xef\xbf\xbd.bin\""), std::string::npos);

    app->settings.remote_on = true;
    const auto paired = ipc::read_answer<ipc::ListAnswer>(ask_from_paired_device(query("list")));
    ASSERT_TRUE(paired);
    EXPECT_EQ(paired->downloads.at(0).url, "http://ann@files.example/queued.bin");
    EXPECT_EQ(paired->downloads.at(0).path, "");
}

TEST_F(AnswersTest, ActionsReportDoneAndSkippedIdsInTheirOrder) {
    open();
    add_running_row();
    const fs::path stopped_dest = app->find_item(8)->dest;
    EXPECT_EQ(ask(action("pause", {7, 9, 8})),
              R"({"done":[7],"skipped":[{"id":9,"why":"no such download"},{"id":8,"why":"not running"}]})");
    settle(7);

    EXPECT_EQ(ask(action("start", {3, 4, 6})),
              R"({"done":[3],"skipped":[{"id":4,"why":"complete"},{"id":6,"why":"complete"}]})");
    // An id given twice is acted on and reported once.
    EXPECT_EQ(ask(action("start", {8, 8})), R"({"done":[8],"skipped":[]})");
    // The engine makes the part file once the transfer has begun.
    for (int frame = 0; frame < 1000 && !fs::exists(engine::part_path(stopped_dest)); ++frame) {
        app->run_command();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(fs::exists(engine::part_path(stopped_dest)));
    EXPECT_EQ(ask(action("delete", {8})), R"({"done":[],"skipped":[{"id":8,"why":"running: pause it first"}]})");
    EXPECT_NE(app->find_item(8), nullptr);
    EXPECT_TRUE(fs::exists(engine::part_path(stopped_dest)));
    settle(8);

    const fs::path kept = app->find_item(4)->dest;
    std::ofstream(kept) << "finished";
    std::ofstream(folder.path() / "neighbour.zip") << "not the download's";
    EXPECT_EQ(ask(action("remove", {2})), R"({"done":[2],"skipped":[]})");
    EXPECT_EQ(ask(action("delete", {4, 2})), R"({"done":[4],"skipped":[{"id":2,"why":"no such download"}]})");
    // Its deletion starts once the list without the row is saved, as the answer leaves.
    for (int frame = 0; frame < 1000 && fs::exists(kept); ++frame) {
        app->run_command();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(folder.path() / "neighbour.zip"));
    EXPECT_EQ(ask(action("pause")), R"({"done":[],"skipped":[]})");
    EXPECT_EQ(ask(action("resume", {1})), R"({"error":"unknown action \"resume\""})");
}

TEST_F(AnswersTest, QueuesAreFoundByTheirExactName) {
    open();
    EXPECT_EQ(ask(action("start_queue", {}, "Night")), R"({"done":[],"skipped":[]})");
    EXPECT_TRUE(app->queues.at(1).running);
    // Answered once the list was saved.
    EXPECT_TRUE(fs::exists(folder.path() / "downloads.json"));
    EXPECT_EQ(ask(action("stop_queue", {}, "Night")), R"({"done":[],"skipped":[]})");
    EXPECT_FALSE(app->queues.at(1).running);
    for (const auto& name : {std::optional<std::string>("night"), std::optional<std::string>()}) {
        EXPECT_EQ(ask(action("start_queue", {}, name)), R"({"error":"no such queue","code":"unknown-queue"})");
    }
}

TEST_F(AnswersTest, TheSwitchGuardsQueriesAndIsSaved) {
    open();
    app->settings.automation_api = false;
    EXPECT_EQ(ask(query("list")), R"j({"error":"the automation API is off (harvel-cli api on)","code":"api-off"})j");
    EXPECT_EQ(ask(action("pause", {8})), R"j({"error":"the automation API is off (harvel-cli api on)","code":"api-off"})j");
    EXPECT_TRUE(ipc::read_answer<ipc::ListAnswer>(ask_from_paired_device(query("list"))));

    ipc::IpcRequest on;
    on.api = true;
    EXPECT_EQ(ask(on), R"({"api":true})");
    EXPECT_TRUE(app->settings.automation_api);
    EXPECT_EQ(ask(query("List")), R"j({"error":"unknown query \"List\" (the one query is \"list\")"})j");
    app->settings.remote_on = true;
    EXPECT_EQ(ask_from_paired_device(query(std::nullopt)), R"({"error":"no query or action was asked"})");
    app->end_session();
    EXPECT_TRUE(model::store::load_from(folder.path() / "downloads.json").settings.automation_api);
}

TEST_F(AnswersTest, PairedDevicesAndPairingNeedTheRemote) {
    open();
    EXPECT_EQ(ask_from_paired_device(query("list")), R"({"error":"the remote control is off","code":"remote-off"})");
    app->settings.remote_on = true;
    ipc::IpcRequest add;
    add.url = "http://files.example/new.bin";
    const std::size_t rows = app->items.size();
    const auto answer = ipc::read_answer<ipc::AddAnswer>(ask_from_paired_device(add));
    ASSERT_TRUE(answer) << answer.error().what;
    ASSERT_EQ(app->items.size(), rows + 1);
    EXPECT_EQ(answer->id, app->items.back().id);
    desk->add_from_paired_device = [](App&, const ipc::IpcRequest&) { return ipc::AddAnswer{std::nullopt, true}; };
    EXPECT_EQ(ask_from_paired_device(add), R"({"pending":true})");
    ipc::IpcRequest pair;
    pair.pair = true;
    app->settings.automation_api = false;
    EXPECT_EQ(ask(pair), R"j({"error":"the remote control isn't listening (Options → Remote)","code":"remote-off"})j");
}

TEST_F(AnswersTest, FreeSpaceIsNullUntilMeasuredOffTheWindowThread) {
    const fs::path general = folder.path() / "general";
    fs::create_directories(general);
    constexpr std::uint64_t volume = 4 << 20;
    constexpr std::uint64_t written = 1 << 20;
    if (::mount("tmpfs", general.c_str(), "tmpfs", 0, "size=4m") != 0) GTEST_SKIP() << "tmpfs needs root";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{general};
    std::ofstream(general / "filler", std::ios::binary) << std::string(written, 'x');
    open();
    app->downloads_folder = general;
    const auto free_of = [&] { return ipc::read_answer<ipc::ListAnswer>(ask(query("list"))).value().free; };
    EXPECT_EQ(free_of(), std::nullopt);
    std::optional<std::uint64_t> measured;
    for (int tries = 0; tries < 1000 && !(measured = free_of()); ++tries) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(measured);
    EXPECT_EQ(*measured, volume - written);
}

TEST_F(AnswersTest, VideoRequestsGoToTheWindowOrTheLookUps) {
    ipc::VideoLookupAnswer ready = ipc::VideoLookupAnswer::with_state("ready");
    ready.token = std::string(64, 'a');
    ready.title = std::string(300, 't');
    ipc::VideoChoice unsized;
    unsized.label = "720p";
    unsized.ext = "mp4";
    ready.choices.assign(64, unsized);
    const auto lookup = [](std::string page) {
        ipc::IpcRequest request;
        request.video_lookup = ipc::VideoLookup{std::move(page), std::nullopt, std::nullopt};
        return request;
    };
    ipc::IpcRequest poll;
    poll.video_poll = std::string(64, 'a');
    ipc::IpcRequest pick;
    pick.video_pick = ipc::VideoPick{std::string(64, 'a'), 1, std::nullopt};
    const std::string web = "https://videos.example/watch?v=1";
    const std::string use_window = R"({"state":"use-window"})";
    const struct {
        std::string name;
        bool with_window;
        std::function<void(ScriptedVideos&, App&)> script;
        ipc::IpcRequest request;
        std::string expected;
    } cases[] = {
        {"window-less", false, {}, lookup(web), use_window},
        {"window-less poll", false, {}, poll, use_window},
        {"ftp page", true, {}, lookup("ftp://videos.example/a"), use_window},
        {"page for the window", true, [](ScriptedVideos& v, App&) { v.window_page = "x"; }, lookup(web), use_window},
        {"no yt-dlp", true, [](ScriptedVideos& v, App&) { v.ytdlp = false; }, lookup(web),
         R"({"state":"failed","reason":"no-ytdlp"})"},
        {"two running", true, {}, lookup(web), R"({"state":"busy"})"},
        {"pending", true,
         [](ScriptedVideos& v, App&) { v.started = ipc::VideoLookupAnswer::pending(std::string(64, 'f')); },
         lookup(web), R"({"state":"pending","token":")" + std::string(64, 'f') + "\"}"},
        {"ready", true, [&](ScriptedVideos& v, App&) { v.polled = ready; }, poll, *ipc::write_answer(ready)},
        {"unknown pick", true, {}, pick, use_window},
        {"duplicate asked", true, [](ScriptedVideos& v, App&) { v.picked = VideoAdd::DuplicateAsked; }, pick,
         R"({"state":"sent"})"},
        {"complete asked", true, [](ScriptedVideos& v, App&) { v.picked = VideoAdd::CompleteAsked; }, pick,
         R"({"state":"sent"})"},
        {"queued", true,
         [](ScriptedVideos& v, App& a) {
             v.picked = VideoAdd::Added;
             a.settings.only_add_to_queue = true;
         },
         pick, R"({"state":"queued"})"},
        {"started", true, [](ScriptedVideos& v, App&) { v.picked = VideoAdd::Restarted; }, pick,
         R"({"state":"started"})"},
    };
    for (const auto& c : cases) {
        videos = std::make_shared<ScriptedVideos>();
        open(c.with_window);
        app->settings.automation_api = false;  // video requests are answered whatever the switch says
        if (c.script) c.script(*videos, *app);
        EXPECT_EQ(ask(c.request), c.expected) << c.name;
    }
}

TEST(AnswerSpeeds, AreClampedIntoTheUnsignedRange) {
    const struct {
        double speed;
        std::uint64_t expected;
    } cases[] = {
        {0, 0}, {-5, 0}, {std::nan(""), 0}, {1234.9, 1234}, {1e30, UINT64_MAX},
        {std::numeric_limits<double>::infinity(), UINT64_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(speed_figure(c.speed), c.expected) << c.speed;
}

}  // namespace
}  // namespace harvel::app
