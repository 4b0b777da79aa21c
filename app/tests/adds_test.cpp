// Links that reach the App from outside, against the loopback server: the
// browser's and the command line's requests, a paired device's adds and
// their answers, the duplicate policy on each road, and the end of the
// session keeping the links still waiting.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "app/adds/drive_pages.h"
#include "app/core/app.h"
#include "app/dialogs/add_torrent_outcomes.h"
#include "app/tests/app_rig.h"
#include "app/tests/deletion_watch.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/download.h"
#include "logging/logger.h"
#include "model/store/store.h"
#include "testing/temp_folder.h"
#include "testing/tiny_disk.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using engine::test::file_size;

using test::file_sha256;
using test::log_has;
using test::LogLines;

// A window that counts how often it was brought up.
class ScriptedWindow final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds) override {}
    void show_window() override { ++shown; }
    bool window_has_focus() const override { return focused; }
    int shown = 0;
    bool focused = false;
};

class AddsTest : public engine::test::DownloadRig {
protected:
    std::unique_ptr<App> make_app(bool with_window) {
        auto [request_sender, receiver] = ipc::make_request_channel();
        sender.emplace(std::move(request_sender));
        window = std::make_shared<ScriptedWindow>();
        AppLinks links{runtime->executor(), window, std::move(receiver)};
        links.has_window = with_window;
        links.list_path = list_path();
        auto app = App::create(std::move(links), {});
        app->windowless = !with_window;
        app->downloads_folder = folder.path() / "downloads";
        return app;
    }
    fs::path list_path() const { return folder.path() / "downloads.json"; }
    std::string address(const std::string& target) const { return server->url(target); }
    ipc::IpcRequest url_request(const std::string& target) const {
        ipc::IpcRequest request;
        request.url = address(target);
        return request;
    }
    static void tick_until_idle(App& app) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto running = [&] { return std::any_of(app.items.begin(), app.items.end(), [](auto& row) { return row.job; }); };
        do {
            app.run_command();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (running() && std::chrono::steady_clock::now() < give_up);
        app.run_command();
    }
    // A finished row of /file.bin in the downloads folder, file on disk.
    const model::Item& finished_row(App& app, bool windowed_silent = false) {
        auto request = url_request("/file.bin");
        request.silent = windowed_silent;
        app.apply_request(std::move(request));
        tick_until_idle(app);
        return app.items.back();
    }

    std::optional<ipc::RequestSender> sender;
    std::shared_ptr<ScriptedWindow> window;
};

TEST_F(AddsTest, ACommandLineAddLandsInItsFolderAndNameAndCompletes) {
    struct Case {
        bool with_window;
        std::optional<std::string> referer;
        std::string label;
    };
    const std::vector<Case> cases{Case{false, std::nullopt, "Added from the command line"},
                                  Case{true, std::nullopt, "Added from the command line"},
                                  Case{true, "http://127.0.0.1/page", "Added from the browser"}};
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& test = cases[index];
        SCOPED_TRACE(index);
        auto app = make_app(test.with_window);
        const fs::path dir = folder.path() / ("chosen" + std::to_string(index));
        fs::create_directories(dir);
        auto request = url_request("/file.bin");
        request.dir = dir.string();
        request.name = "../picked.bin";
        request.category = "Documents";
        request.queue = "Synchronization queue";
        request.referer = test.referer;
        request.silent = true;
        LogLines lines;
        sender->send({request, std::nullopt});
        tick_until_idle(*app);

        ASSERT_EQ(app->items.size(), 1u);
        const model::Item& row = app->items.front();
        EXPECT_EQ(row.dest.parent_path(), dir);
        EXPECT_EQ(row.category.kind, model::CategoryKind::Documents);
        EXPECT_FALSE(row.name_from_url);
        EXPECT_TRUE(log_has(row, test.label));
        EXPECT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
        EXPECT_EQ(file_sha256(row.dest), engine::test::source_sha256());
        EXPECT_EQ(lines.has("headless: added: {\"id\":" + std::to_string(row.id)), !test.with_window);
    }
}

TEST_F(AddsTest, HeldAddsWaitInTheirQueue) {
    struct Case {
        bool with_window;
        bool later;
        bool only_add_to_queue;
        std::optional<std::string> queue;
        std::optional<std::size_t> held_in;  // none: started
    };
    for (const Case& test : {Case{false, true, false, "Synchronization queue", 1},
                             Case{false, true, false, "no such queue", 0},
                             Case{false, false, true, std::nullopt, 0},
                             Case{true, false, true, std::nullopt, std::nullopt},  // asks first, so nothing held
                             Case{false, false, false, std::nullopt, std::nullopt}}) {
        auto app = make_app(test.with_window);
        app->settings.only_add_to_queue = test.only_add_to_queue;
        auto request = url_request("/file.bin?rate=200000");
        request.later = test.later;
        request.queue = test.queue;
        app->apply_request(std::move(request));
        if (test.with_window) {
            // Made, stopped, before the question: the "ok" holds after a crash.
            ASSERT_EQ(app->items.size(), 1u);
            EXPECT_FALSE(app->is_running(app->items.front().id));
            EXPECT_TRUE(app->file_info.has_value());
            continue;
        }
        ASSERT_EQ(app->items.size(), 1u);
        const std::uint64_t id = app->items.front().id;
        EXPECT_EQ(app->is_running(id), !test.held_in);
        for (std::size_t queue = 0; queue < app->queues.size(); ++queue) {
            EXPECT_EQ(app->queues[queue].items == std::vector<std::uint64_t>{id}, test.held_in == queue) << queue;
        }
        app->stop_download(id);
        tick_until_idle(*app);
    }
}

TEST_F(AddsTest, TheWindowsRequestsFollowTheirFirstMatchingCase) {
    auto app = make_app(true);
    app->settings.show_start_dialog = true;
    app->settings.only_add_to_queue = true;

    ipc::IpcRequest exit = url_request("/file.bin");
    exit.exit = true;
    app->apply_request(exit);
    EXPECT_TRUE(app->quitting);

    ipc::IpcRequest startup = url_request("/file.bin");
    startup.startup = true;
    app->apply_request(startup);

    ipc::IpcRequest start_queue;
    start_queue.start_queue = true;
    const LogLines lines;
    app->apply_request(start_queue);
    // Empty, it ends on the step that started it.
    EXPECT_TRUE(lines.has("queue \"Main download queue\": done"));
    EXPECT_EQ(window->shown, 0);
    EXPECT_TRUE(app->items.empty());

    app->apply_request({});
    EXPECT_EQ(window->shown, 1);

    ipc::IpcRequest magnet;
    magnet.url = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567";
    app->apply_request(magnet);
    EXPECT_TRUE(test::pending_torrents(*app).empty());
    ASSERT_TRUE(app->torrent_dialog) << "the add-torrent window asks first";
    EXPECT_EQ(app->torrent_dialog->entry, *magnet.url);
    EXPECT_FALSE(app->file_info.has_value());
    EXPECT_EQ(app->items.size(), 1u) << "a stopped row holds the link while it is asked about";

    // Asked first unless silent; a silent one starts whatever the queue
    // setting says.
    app->apply_request(url_request("/file.bin?rate=200000"));
    EXPECT_TRUE(app->file_info.has_value());
    app->apply_request(url_request("/other.bin"));
    EXPECT_EQ(app->pending_file_infos.size(), 1u);
    // Another address: the first one's row is already kept, stopped, while
    // its window waits, and the same address again would be its duplicate.
    ipc::IpcRequest silent = url_request("/file.bin?rate=300000");
    silent.silent = true;
    app->apply_request(silent);
    ASSERT_EQ(app->items.size(), 4u);
    EXPECT_TRUE(app->is_running(app->items.back().id));
    EXPECT_TRUE(app->items.back().name_from_url);
    app->stop_download(app->items.back().id);
    tick_until_idle(*app);
}

// The channel's word for a magnet link is what the window does with it:
// "asked" while "Add torrent" asks, a stopped row on the disk holding it
// until the window closes; "ok" for `-n`, its row started at once.
TEST_F(AddsTest, AMagnetTheWindowAsksAboutIsHeldByAStoppedRowUntilItCloses) {
    auto app = make_app(true);
    const std::string key = "0123456789abcdef0123456789abcdef01234567";
    ipc::IpcRequest magnet;
    magnet.url = "magnet:?xt=urn:btih:" + key;
    const auto answered = [&](ipc::IpcRequest request) {
        auto [reply, answer] = ipc::make_reply_slot();
        sender->send({std::move(request), std::move(reply)});
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::optional<std::string> said;
        while (!said && std::chrono::steady_clock::now() < give_up) {
            app->run_command();
            said = answer.wait_for(std::chrono::milliseconds(20));
        }
        return said.value_or("no answer");
    };

    EXPECT_EQ(answered(magnet), "asked");
    ASSERT_TRUE(app->torrent_dialog);
    ASSERT_EQ(app->items.size(), 1u);
    EXPECT_EQ(app->items.front().status, model::Status::Stopped);
    EXPECT_FALSE(app->is_running(app->items.front().id));
    EXPECT_FALSE(app->torrent_dialog->listed.contains(key)) << "the held row is not the list's yet";
    const auto saved = model::store::load_from(list_path());
    ASSERT_EQ(saved.rows.size(), 1u) << "on the disk before the answer";
    ASSERT_TRUE(saved.rows.front().torrent);
    EXPECT_EQ(saved.rows.front().torrent->hash, key);
    close_add_torrent(*app);
    EXPECT_TRUE(app->items.empty()) << "Cancel takes it away";

    magnet.silent = true;
    EXPECT_EQ(answered(magnet), "ok");
    EXPECT_FALSE(app->torrent_dialog) << "-n asks nothing";
    ASSERT_EQ(app->items.size(), 1u);
    EXPECT_TRUE(app->is_running(app->items.front().id));
    app->stop_download(app->items.front().id);
    tick_until_idle(*app);

    // Started from the list while the window asks, the held row is the
    // torrent's one row: Download Now adds no second.
    const std::string other = "89abcdef0123456789abcdef0123456789abcdef";
    magnet.silent = false;
    magnet.url = "magnet:?xt=urn:btih:" + other;
    EXPECT_EQ(answered(magnet), "asked");
    ASSERT_TRUE(app->torrent_dialog);
    const std::uint64_t held = app->items.back().id;
    app->start_download(held, false);
    torrent::TorrentInfo info;
    info.name = "held.bin";
    info.info_hash = other;
    info.files = {{"held.bin", 1000, false}};
    apply_add_torrent_choice(*app, {.queue = std::nullopt,
                                    .torrent = std::move(info),
                                    .new_name = std::nullopt,
                                    .folder = app->downloads_folder,
                                    .files = std::nullopt,
                                    .category = model::Category{model::CategoryKind::Torrents},
                                    .start = true,
                                    .from_magnet = true,
                                    .in_order = false,
                                    .quiet = true});
    EXPECT_FALSE(app->torrent_dialog);
    EXPECT_EQ(std::ranges::count_if(app->items,
                                    [&](const model::Item& row) { return row.torrent && row.torrent->hash == other; }),
              1);
    EXPECT_TRUE(app->find_item(held));
    app->stop_download(held);
    tick_until_idle(*app);
}

TEST_F(AddsTest, ATorrentAddressFromTheBrowserIsLookedUpWithItsRequest) {
    auto app = make_app(true);
    ipc::IpcRequest request = url_request("/release.torrent");
    request.referer = address("/page.html");
    app->apply_request(request);
    ASSERT_TRUE(app->torrent_dialog) << "the add-torrent window asks first";
    EXPECT_EQ(app->torrent_dialog->entry, *request.url);
    // Fetched with the page's cookies and referrer, not the settings alone.
    EXPECT_TRUE(app->torrent_dialog->request.has_value());
}

TEST_F(AddsTest, WithoutAWindowATorrentIsAddedWhereTheRequestSays) {
    auto app = make_app(false);
    const fs::path file = folder.path() / "Linux.TORRENT";
    const std::string metainfo = "d4:infod6:lengthi1e4:name1:x12:piece lengthi16384e6:pieces20:" + std::string(20, 'p') + "ee";
    std::ofstream(file, std::ios::binary) << metainfo;
    ipc::IpcRequest local;
    local.url = "\"" + file.string() + "\"";
    local.dir = (folder.path() / "torrents").string();
    local.later = true;
    local.queue = "Synchronization queue";
    local.category = "Video";
    ipc::IpcRequest magnet;
    magnet.url = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567";
    LogLines lines;
    app->apply_request(local);
    app->apply_request(magnet);

    // Both are rows at once: the .torrent filed for later where the request
    // says, the magnet link started.
    ASSERT_EQ(app->items.size(), 2u);
    const model::Item& kept = app->items.front();
    EXPECT_TRUE(lines.has(R"(headless: added: {"id":)" + std::to_string(kept.id)));
    ASSERT_TRUE(kept.torrent);
    EXPECT_EQ(kept.torrent->folder, folder.path() / "torrents");
    EXPECT_EQ(kept.category, model::Category{model::CategoryKind::Video});
    EXPECT_EQ(kept.dest, folder.path() / "torrents" / "x");
    EXPECT_FALSE(kept.job);
    EXPECT_EQ(app->queues.at(1).items, std::vector<std::uint64_t>{kept.id});
    const model::Item& linked = app->items.back();
    EXPECT_EQ(linked.url.text(), *magnet.url);
    ASSERT_TRUE(linked.torrent);
    EXPECT_EQ(linked.torrent->hash, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(linked.torrent->folder.filename(), "Torrents");
    EXPECT_TRUE(test::pending_torrents(*app).empty());
    app->stop_download(app->items.back().id);
}

TEST_F(AddsTest, AnAddressAlreadyListedFollowsTheDuplicateSetting) {
    struct Case {
        bool with_window;
        std::uint8_t action;
        std::size_t rows_after;
        bool old_files_kept;
        bool asked;
    };
    for (const Case& test : {Case{true, 0, 1, true, true}, Case{false, 0, 2, true, false},
                             Case{false, 1, 2, true, false}, Case{false, 2, 1, false, false},
                             Case{false, 3, 1, true, false}}) {
        SCOPED_TRACE(int(test.action));
        auto app = make_app(test.with_window);
        const model::Item& old = finished_row(*app, true);
        const std::uint64_t old_id = old.id;
        const fs::path old_dest = old.dest;
        const std::size_t dialogs_before = app->complete_dialogs.size();  // the finished row's own
        ASSERT_EQ(old.status, model::Status::Complete);
        std::ofstream(engine::state_path(old_dest)) << "{}";
        std::ofstream(engine::part_path(old_dest)) << "left";
        app->settings.duplicate_action = test.action;

        auto again = url_request("/file.bin");
        again.silent = true;
        app->apply_request(again);
        EXPECT_EQ(app->items.size(), test.rows_after);
        EXPECT_EQ(app->duplicate_question.has_value(), test.asked);
        EXPECT_EQ(app->find_item(old_id) != nullptr, test.old_files_kept);
        if (test.rows_after == 2) {
            EXPECT_NE(app->items.back().dest, old_dest);
        }
        // A replaced row takes its own "Download complete" window with it.
        const auto closed = test.action == 2 ? static_cast<std::ptrdiff_t>(dialogs_before) : 0;
        const std::ptrdiff_t opened = test.action == 3 && test.with_window ? 1 : 0;
        EXPECT_EQ(static_cast<std::ptrdiff_t>(app->complete_dialogs.size()) - static_cast<std::ptrdiff_t>(dialogs_before),
                  opened - closed);
        tick_until_idle(*app);
        // A replaced row's files go on a job of the blocking pool once the
        // list without the row is saved: frames carry the save to its end.
        if (!test.old_files_kept)
            test::frames_until(*app, [&] { return !fs::exists(engine::state_path(old_dest)); });
        EXPECT_EQ(fs::exists(engine::state_path(old_dest)), test.old_files_kept);
        if (test.action == 2) {
            EXPECT_EQ(file_sha256(app->items.back().dest), engine::test::source_sha256());
        }
    }
}

TEST_F(AddsTest, AFinishedRowWhoseFileIsGoneIsReplacedAndAStoppedOneResumes) {
    auto app = make_app(false);
    const fs::path gone = finished_row(*app).dest;
    fs::remove(gone);
    app->apply_request(url_request("/file.bin"));
    ASSERT_EQ(app->items.size(), 1u);
    // The row starts again in a later frame than the request's, so no job
    // running yet is no end: it ends Complete.
    EXPECT_TRUE(test::frames_until(*app, [&] { return app->items.front().status == model::Status::Complete; }));
    tick_until_idle(*app);
    EXPECT_EQ(app->items.front().dest, gone);
    EXPECT_EQ(file_sha256(gone), engine::test::source_sha256());

    app->settings.duplicate_action = 3;
    app->apply_request(url_request("/file.bin?rate=300000"));
    const std::uint64_t slow = app->items.back().id;
    while (app->find_item(slow)->downloaded < file_size / 4) {
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    app->stop_download(slow);
    tick_until_idle(*app);
    ASSERT_EQ(app->find_item(slow)->status, model::Status::Stopped);
    app->apply_request(url_request("/file.bin?rate=300000"));
    EXPECT_EQ(app->items.size(), 2u);
    EXPECT_TRUE(app->is_running(slow));
    EXPECT_TRUE(test::frames_until(*app, [&] { return app->find_item(slow)->status == model::Status::Complete; }));
    tick_until_idle(*app);
    EXPECT_TRUE(log_has(*app->find_item(slow), "Resumed"));
    EXPECT_EQ(file_sha256(app->find_item(slow)->dest), engine::test::source_sha256());
}

TEST_F(AddsTest, RequestsOfOneFrameSeeTheRowsAddedBeforeThem) {
    auto app = make_app(false);
    app->settings.duplicate_action = 3;
    app->items.push_back(model::Item::create(app->next_id++, engine::test::url_of(address("/old.bin")),
                                             folder.path() / "old.bin", {}));
    for (const std::string target : {"/file.bin", "/old.bin", "/file.bin"}) {
        auto request = url_request(target);
        request.later = true;
        sender->send({request, std::nullopt});
    }
    app->run_command();
    ASSERT_EQ(app->items.size(), 2u);
    EXPECT_EQ(app->queues.front().items, std::vector<std::uint64_t>{2});
    tick_until_idle(*app);
}

TEST_F(AddsTest, APairedDeviceIsAnsweredWithItsRowOrItsError) {
    auto app = make_app(false);
    struct Case {
        std::optional<std::string> url;
        std::optional<std::string> category;
        std::optional<std::string> queue;
        std::string answer;
    };
    for (const Case& test : {
             // Categories are found in any case, so only a name no category has is refused.
             Case{"http://127.0.0.1/x", "Nope", std::nullopt,
                  R"({"error":"no such category","code":"unknown-category"})"},
             Case{"http://127.0.0.1/x", std::nullopt, "Nope", R"({"error":"no such queue","code":"unknown-queue"})"},
             Case{"file:///etc/passwd", std::nullopt, std::nullopt,
                  R"({"error":"not an address Harvel downloads","code":"unsupported"})"},
             Case{std::nullopt, std::nullopt, std::nullopt,
                  R"({"error":"not an address Harvel downloads","code":"unsupported"})"},
         }) {
        ipc::IpcRequest request;
        request.url = test.url;
        request.category = test.category;
        request.queue = test.queue;
        request.from_remote = true;
        EXPECT_EQ(app->add_remote_download(request), test.answer) << test.url.value_or("");
    }
    EXPECT_TRUE(app->items.empty());

    ipc::IpcRequest later = url_request("/file.bin");
    later.later = true;
    later.from_remote = true;
    EXPECT_EQ(app->add_remote_download(later), R"({"id":1,"pending":false})");
    const model::Item& row = app->items.front();
    EXPECT_EQ(row.dest, app->downloads_folder / "file.bin");
    EXPECT_FALSE(row.origin->from_remote);
    EXPECT_TRUE(row.name_from_url);
    EXPECT_TRUE(log_has(row, "Added from a paired device"));
    EXPECT_FALSE(app->is_running(1));
    EXPECT_EQ(app->queues.front().items, std::vector<std::uint64_t>{1});

    app->settings.duplicate_action = 3;
    EXPECT_EQ(app->add_remote_download(later), R"({"id":1,"pending":false})");
    app->settings.duplicate_action = 2;
    EXPECT_EQ(app->add_remote_download(later), R"({"id":2,"pending":false})");
    ASSERT_EQ(app->items.size(), 1u);
    EXPECT_EQ(app->items.front().dest, app->downloads_folder / "file.bin");

    // A magnet is a row before its answer, not a look-up left pending.
    ipc::IpcRequest magnet;
    magnet.url = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567";
    magnet.later = true;
    magnet.from_remote = true;
    const std::string answer = app->add_remote_download(magnet);
    EXPECT_NE(answer.find(R"("pending":false)"), std::string::npos) << answer;
    ASSERT_EQ(app->items.size(), 2u);
    ASSERT_TRUE(app->items.back().torrent);
    EXPECT_EQ(app->items.back().torrent->hash, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_TRUE(test::pending_torrents(*app).empty());
}

TEST_F(AddsTest, EndingTheSessionKeepsTheWaitingLinksAndSavesTheList) {
    auto app = make_app(true);
    for (int i = 0; i < 3; ++i) {
        ipc::IpcRequest running = url_request("/file.bin?rate=200000&copy=" + std::to_string(i));
        running.name = "running" + std::to_string(i) + ".bin";
        running.silent = true;
        app->apply_request(running);
    }
    const auto link = [&](const std::string& target) { return engine::test::url_of(address(target)); };
    app->file_info = FileInfoWait{link("/first.bin"), std::nullopt, url_request("/first.bin")};
    app->pending_file_infos.push_back({link("/second.bin"), std::nullopt, url_request("/second.bin")});
    ipc::IpcRequest named = url_request("/third.bin");
    named.name = "named.bin";
    app->pending_file_infos.push_back({link("/third.bin"), std::nullopt, named});
    auto [reply, answer] = ipc::make_reply_slot();
    sender->send({url_request("/asks.bin"), std::move(reply)});
    sender->send({url_request("/fourth.bin"), std::nullopt});
    ipc::IpcRequest query;
    query.query = "list";
    auto [query_reply, query_answer] = ipc::make_reply_slot();
    sender->send({query, std::move(query_reply)});
    ipc::IpcRequest unsupported;
    unsupported.url = "gopher://127.0.0.1/x";
    sender->send({unsupported, std::nullopt});

    LogLines lines;
    app->end_session();
    EXPECT_TRUE(lines.has("3 download(s) stopped, each saved where it was ("));
    EXPECT_FALSE(lines.has("the list is saved"));
    EXPECT_FALSE(sender->send({url_request("/late.bin"), std::nullopt}));
    // The add that waits for its answer hears it once the last list holds
    // its row; any other request waiting for an answer is let go.
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), "ok");
    EXPECT_EQ(query_answer.wait_for(std::chrono::milliseconds(0)), std::nullopt);

    std::vector<std::string> names;
    for (std::size_t i = 3; i < app->items.size(); ++i) names.push_back(app->items[i].file_name);
    EXPECT_EQ(names, (std::vector<std::string>{"first.bin", "second.bin", "named.bin", "asks.bin", "fourth.bin"}));
    EXPECT_TRUE(app->items[3].name_from_url);
    EXPECT_FALSE(app->items[5].name_from_url);
    EXPECT_TRUE(log_has(app->items[7], "Added from the browser"));
    EXPECT_FALSE(app->file_info || !app->pending_file_infos.empty());

    auto saved = model::store::load_from(list_path());
    ASSERT_EQ(saved.rows.size(), 8u);
    EXPECT_EQ(saved.queues.front().items, (std::vector<std::uint64_t>{4, 5, 6, 7, 8}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(saved.rows[i].status, model::Status::Stopped);

    // A fresh App resumes each stopped download to the source's bytes.
    auto next = make_app(false);
    next->items = std::move(saved.rows);
    for (std::uint64_t id = 1; id <= 3; ++id) next->start_download(id, false);
    tick_until_idle(*next);
    for (std::uint64_t id = 1; id <= 3; ++id) {
        EXPECT_EQ(file_sha256(next->find_item(id)->dest), engine::test::source_sha256()) << id;
    }
}

TEST_F(AddsTest, AnEndWithADeadlineReportsTheSave) {
    auto app = make_app(false);
    LogLines lines;
    app->on_session_end();
    EXPECT_TRUE(app->quitting);
    EXPECT_TRUE(lines.has("the session is ending: stopping the downloads and saving the list"));
    EXPECT_TRUE(lines.has("the list is saved ("));
    EXPECT_FALSE(lines.has("download(s) stopped"));
    EXPECT_TRUE(fs::exists(list_path()));
}

std::unique_ptr<App> app_saving_to(engine::Runtime& runtime, fs::path list_path,
                                   std::shared_ptr<model::store::Saver> saver = nullptr) {
    auto [sender, receiver] = ipc::make_request_channel();
    AppLinks links{runtime.executor(), std::make_shared<HeadlessContext>(), std::move(receiver)};
    links.has_window = false;
    links.list_path = std::move(list_path);
    links.list_saver = std::move(saver);
    return App::create(std::move(links), {});
}

TEST(SessionEndSaves, AFullDiskIsWarnedAbout) {
    // Mounted before any thread starts: the mount namespace is this process's.
    auto disk = harvel::testing::TinyDisk::mount(64 * 1024);
    if (!disk) GTEST_SKIP() << disk.error();
    {
        std::ofstream filler(disk->path() / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {}
    }
    engine::Runtime runtime(1);
    auto app = app_saving_to(runtime, disk->path() / "downloads.json");
    LogLines lines;
    app->end_session();
    EXPECT_TRUE(lines.has("the list wasn't saved: "));
    EXPECT_FALSE(fs::exists(disk->path() / "downloads.json"));
}

TEST(SessionEndSaves, APastDeadlineDoesNotWaitForAHeldDisk) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto saver = model::store::Saver::spawn("list saver", [released](const fs::path&, const i18n::SaveContent&) {
        released.wait();
        return std::expected<void, i18n::IoError>{};
    });
    harvel::testing::TempFolder folder;
    engine::Runtime runtime(1);
    auto app = app_saving_to(runtime, folder.path() / "downloads.json", saver);
    LogLines lines;
    app->end_session(std::chrono::steady_clock::now() - std::chrono::seconds(1));
    EXPECT_TRUE(lines.has("the list wasn't written in time (the disk held it)"));
    EXPECT_FALSE(lines.has("the list is saved"));
    release.set_value();
    saver->wait_idle();
}

TEST(DrivePages, AVideoRequestBehindADriveFileIsThatFile) {
    constexpr std::string_view file = "https://drive.google.com/file/d/abc123/view";
    struct Case {
        std::optional<std::string> page;
        std::optional<std::string> referer;
        std::optional<std::string> expected;
    };
    for (const Case& test : {
             Case{std::string(file), std::nullopt, std::string(file)},
             Case{"https://r1.sn-abc.googlevideo.com/videoplayback?id=1", std::string(file), std::string(file)},
             Case{"https://youtube-nocookie.example/embed", std::string(file), std::nullopt},
             Case{"https://evilgoogle.com/x", std::string(file), std::nullopt},
             Case{"https://drive.google.com/drive/folders/abc", std::nullopt, std::nullopt},
             Case{std::nullopt, std::string(file), std::nullopt},
         }) {
        ipc::IpcRequest request;
        request.video_page = test.page;
        request.referer = test.referer;
        EXPECT_EQ(drive_page_of_request(request), test.expected) << test.page.value_or("");
    }
}

}  // namespace
}  // namespace harvel::app
