// Changes made over the channel are answered only once a save that holds
// them has ended: the frame tick hands the list over and returns, the
// answer leaves when the write does, changes that come during a write are
// joined into the next one, and a failed save is answered as one.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "app/answers/answer_step.h"
#include "app/core/app.h"
#include "app/torrents/kept_torrents.h"
#include "engine/tests/rig/download.h"
#include "model/store/list_file.h"
#include "testing/temp_folder.h"
#include "torrent/tests/ops_rig.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The list saver's writes, held while `hold` is set, counted, and failing
// while `fail` is set; each write's bytes are kept.
struct Disk {
    std::mutex lock;
    std::condition_variable changed;
    bool hold = false;
    bool fail = false;
    std::size_t entered = 0;
    std::vector<std::string> written;
    // Told each list's bytes as its write begins, under the lock.
    std::function<void(const std::string&)> on_enter;

    model::store::WriteFunction function() {
        return [this](const std::filesystem::path&, const i18n::SaveContent& content)
                   -> std::expected<void, i18n::IoError> {
            std::string bytes;
            (void)content([&bytes](std::string_view part) {
                bytes += part;
                return i18n::SaveResult{};
            });
            std::unique_lock guard(lock);
            if (on_enter) on_enter(bytes);
            ++entered;
            changed.notify_all();
            changed.wait(guard, [this] { return !hold; });
            written.push_back(std::move(bytes));
            if (fail) return std::unexpected(i18n::IoError{std::make_error_code(std::errc::no_space_on_device), "the disk is full"});
            return {};
        };
    }
    void set_hold(bool value) {
        std::lock_guard guard(lock);
        hold = value;
        changed.notify_all();
    }
    bool wait_entered(std::size_t count, std::chrono::milliseconds limit = 30s) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, limit, [&] { return entered >= count; });
    }
    std::size_t entries() {
        std::lock_guard guard(lock);
        return entered;
    }
    std::size_t writes() {
        std::lock_guard guard(lock);
        return written.size();
    }
};

class SavedAnswersTest : public engine::test::DownloadRig {
protected:
    SavedAnswersTest() {
        auto [sender, receiver] = ipc::make_request_channel();
        sender_.emplace(sender);
        AppLinks links{runtime->executor(), std::make_shared<HeadlessContext>(), std::move(receiver)};
        links.has_window = false;
        links.list_path = folder.path() / "downloads.json";
        links.list_saver = model::store::Saver::spawn("list saver", disk.function());
        links.torrents_folder = folder.path() / "torrents";
        RequestHandler add = [](App& app, ipc::QueuedRequest queued) { app.apply_queued(std::move(queued)); };
        links.on_request = answering(std::make_shared<AnswerDesk>(runtime->executor()), std::move(add));
        model::store::LoadedList list;
        list.settings.automation_api = true;
        app = App::create(std::move(links), std::move(list));
        app->windowless = true;
        app->downloads_folder = folder.path();
    }

    ipc::ReplyReceiver send(ipc::IpcRequest request) {
        auto [slot, reply] = ipc::make_reply_slot();
        EXPECT_TRUE(sender_->send({std::move(request), std::move(slot)}));
        return std::move(reply);
    }
    static ipc::IpcRequest add(std::size_t n) {
        ipc::IpcRequest request;
        request.url = "http://127.0.0.1:9/file-" + std::to_string(n) + ".bin";
        request.later = true;
        return request;
    }
    // One frame tick, which must return while the disk holds the write.
    void tick() {
        auto ticked = std::async(std::launch::async, [this] { app->run_command(); });
        ASSERT_EQ(ticked.wait_for(30s), std::future_status::ready) << "the frame tick waited for the disk";
    }
    // Ticks until `reply` is answered, as the loop does when woken.
    std::optional<std::string> answer_of(ipc::ReplyReceiver& reply) {
        for (int round = 0; round < 600; ++round) {
            if (auto answer = reply.wait_for(50ms)) return answer;
            tick();
        }
        return std::nullopt;
    }
    // Ticks until the saver has begun `count` writes: a save still running
    // from an earlier change makes the next one wait for a later tick.
    bool entered_after_ticks(std::size_t count) {
        for (int round = 0; round < 600; ++round) {
            if (disk.wait_entered(count, 50ms)) return true;
            tick();
        }
        return false;
    }

    Disk disk;
    std::unique_ptr<App> app;

private:
    std::optional<ipc::RequestSender> sender_;
};

TEST_F(SavedAnswersTest, EachChangeIsAnsweredOnlyOnceItsSaveHasEnded) {
    app->items.push_back(model::Item::create(app->next_id++, *engine::Url::parse("http://127.0.0.1:9/old.bin"),
                                             folder.path() / "old.bin", {}));
    ipc::IpcRequest api;
    api.api = true;
    ipc::IpcRequest remove;
    remove.action = "remove";
    remove.ids = {1};
    const std::vector<std::pair<ipc::IpcRequest, std::string>> cases{
        {add(1), "ok"}, {api, R"({"api":true})"}, {remove, R"({"done":[1],"skipped":[]})"}};
    for (const auto& [request, expected] : cases) {
        disk.set_hold(true);
        const std::size_t before = disk.entries();
        auto reply = send(request);
        tick();
        ASSERT_TRUE(entered_after_ticks(before + 1)) << expected;
        EXPECT_EQ(reply.wait_for(200ms), std::nullopt) << "answered before its save ended: " << expected;
        disk.set_hold(false);
        EXPECT_EQ(answer_of(reply), expected);
    }
    // The saves held the changes they answered.
    EXPECT_NE(disk.written[0].find("file-1.bin"), std::string::npos);
    EXPECT_EQ(disk.written.back().find("old.bin"), std::string::npos);
}

TEST_F(SavedAnswersTest, ChangesDuringAWriteAreJoinedIntoTheNextSave) {
    disk.set_hold(true);
    auto first = send(add(0));
    tick();
    ASSERT_TRUE(disk.wait_entered(1));
    std::vector<ipc::ReplyReceiver> later;
    for (std::size_t n = 1; n <= 20; ++n) {
        later.push_back(send(add(n)));
        tick();
    }
    EXPECT_EQ(disk.writes(), 0u);
    disk.set_hold(false);
    EXPECT_EQ(answer_of(first), "ok");
    for (auto& reply : later) EXPECT_EQ(answer_of(reply), "ok");
    EXPECT_EQ(disk.writes(), 2u);
    EXPECT_EQ(app->items.size(), 21u);
}

TEST_F(SavedAnswersTest, ABurstOf500AddsIsAnsweredAfterAFewSaves) {
    std::vector<ipc::ReplyReceiver> replies;
    for (std::size_t n = 0; n < 500; ++n) replies.push_back(send(add(n)));
    tick();
    std::size_t answered = 0;
    for (auto& reply : replies) answered += answer_of(reply) == "ok" ? 1 : 0;
    EXPECT_EQ(answered, 500u);
    EXPECT_EQ(app->items.size(), 500u);
    EXPECT_LE(disk.writes(), 2u);
}

TEST_F(SavedAnswersTest, AFailedSaveIsAnsweredWithItsFailure) {
    disk.fail = true;
    auto reply = send(add(1));
    tick();
    EXPECT_EQ(answer_of(reply),
              R"({"error":"the download list could not be saved: the disk is full","code":"not-saved"})");
    // A change answered with the failure is not in effect; the notice tells it.
    EXPECT_EQ(app->items.size(), 0u);
    for (int round = 0; round < 600 && !app->last_save_error; ++round) tick();
    EXPECT_EQ(app->last_save_error, "the disk is full");
}

// A pause or a start answered with the failure is not in effect either:
// the row runs again, or stops again.
TEST_F(SavedAnswersTest, APauseOrStartThatIsNotSavedIsUndone) {
    app->items.push_back(model::Item::create(app->next_id++, engine::test::url_of(server->url("/file.bin?rate=30000")),
                                             folder.path() / "slow.bin", {}));
    const std::uint64_t id = app->items.back().id;
    const auto runs_within = [&](bool running) {
        for (int round = 0; round < 1200; ++round) {
            if (app->is_running(id) == running) return true;
            tick();
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    app->start_download(id, false);
    ASSERT_TRUE(runs_within(true));
    disk.fail = true;
    const std::string not_saved =
        R"({"error":"the download list could not be saved: the disk is full","code":"not-saved"})";
    ipc::IpcRequest pause;
    pause.action = "pause";
    pause.ids = {id};
    auto paused = send(pause);
    EXPECT_EQ(answer_of(paused), not_saved);
    // Past the stop's own end, which a restart follows.
    const auto settle = [&] {
        for (int round = 0; round < 100; ++round) {
            tick();
            std::this_thread::sleep_for(20ms);
        }
    };
    settle();
    EXPECT_TRUE(runs_within(true)) << "the pause was undone";
    EXPECT_FALSE(app->stopped_by_hand.contains(id));

    disk.fail = false;
    app->stop_download(id);
    ASSERT_TRUE(runs_within(false));
    disk.fail = true;
    ipc::IpcRequest start = pause;
    start.action = "start";
    auto started = send(start);
    EXPECT_EQ(answer_of(started), not_saved);
    settle();
    EXPECT_TRUE(runs_within(false)) << "the start was undone";
}

// A removal that deletes (the channel's `delete`, the window's "Remove
// with files") deletes only once the list without its rows is saved: a
// save that fails brings the rows back in their places and queues, with
// every file still on the disk; a save that works then takes the files.
TEST_F(SavedAnswersTest, ADeletionWaitsForTheSaveAndAFailedOneKeepsRowsAndFiles) {
    const auto finished_row = [&](const std::string& name) {
        const fs::path file = folder.path() / name;
        harvel::testing::write_file(file, "the user's bytes");
        app->items.push_back(model::Item::create(
            app->next_id++, *engine::Url::parse("http://127.0.0.1:9/" + name), file, {}));
        app->items.back().status = model::Status::Complete;
        app->queues.front().items.push_back(app->items.back().id);
        return app->items.back().id;
    };
    const std::uint64_t asked = finished_row("asked.bin");
    const std::uint64_t clicked = finished_row("clicked.bin");
    const std::vector<std::uint64_t> order{asked, clicked};
    const auto ids = [&] {
        std::vector<std::uint64_t> listed;
        for (const model::Item& item : app->items) listed.push_back(item.id);
        return listed;
    };
    const auto settle_until = [&](auto done) {
        for (int round = 0; round < 600 && !done(); ++round) {
            tick();
            std::this_thread::sleep_for(10ms);
        }
        return done();
    };
    ipc::IpcRequest deletion;
    deletion.action = "delete";
    deletion.ids = {asked};
    // The rows stand in the list on disk first: a failed save brings back
    // only rows that list holds.
    app->list_changed = true;
    ASSERT_TRUE(entered_after_ticks(1));
    for (int round = 0; round < 20; ++round) {
        tick();
        std::this_thread::sleep_for(10ms);
    }

    disk.fail = true;
    auto reply = send(deletion);
    EXPECT_EQ(answer_of(reply),
              R"({"error":"the download list could not be saved: the disk is full","code":"not-saved"})");
    app->remove_downloads_now({clicked}, true);
    EXPECT_TRUE(settle_until([&] { return ids() == order; })) << "the rows came back in their places";
    EXPECT_EQ(app->queues.front().items, order);
    for (int round = 0; round < 50; ++round) tick();  // a deletion started anyway would have ended
    EXPECT_TRUE(fs::exists(folder.path() / "asked.bin"));
    EXPECT_TRUE(fs::exists(folder.path() / "clicked.bin"));
    EXPECT_EQ(app->last_save_error, "the disk is full");

    disk.fail = false;
    auto saved = send(deletion);
    EXPECT_EQ(answer_of(saved), R"({"done":[)" + std::to_string(asked) + R"(],"skipped":[]})");
    app->remove_downloads_now({clicked}, true);
    EXPECT_TRUE(settle_until([&] {
        return !fs::exists(folder.path() / "asked.bin") && !fs::exists(folder.path() / "clicked.bin");
    })) << "the files go once the list without their rows is saved";
    EXPECT_TRUE(app->items.empty());
}

// The phone remote's adds wait for the disk as the channel's do: the page
// is told only of a row a crash keeps, and one whose save failed is gone.
TEST_F(SavedAnswersTest, APairedDevicesAddIsAnsweredOnceSaved) {
    app->settings.remote_on = true;
    auto remote_add = [](std::size_t n) {
        ipc::IpcRequest request = add(n);
        request.from_remote = true;
        return request;
    };
    disk.set_hold(true);
    auto reply = send(remote_add(1));
    ASSERT_TRUE(entered_after_ticks(1));
    EXPECT_EQ(reply.wait_for(200ms), std::nullopt) << "answered before the write ended";
    disk.set_hold(false);
    const auto answer = answer_of(reply);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->find("error"), std::string::npos) << *answer;
    EXPECT_EQ(app->items.size(), 1u);

    disk.fail = true;
    auto unsaved = send(remote_add(2));
    EXPECT_EQ(answer_of(unsaved),
              R"({"error":"the download list could not be saved: the disk is full","code":"not-saved"})");
    EXPECT_EQ(app->items.size(), 1u) << "the add that was not saved is not in effect";
}

// A .torrent's bytes reach the data folder on the saver's thread, never
// the frame's: while the disk holds a write the frames go on and the file
// is not there; it is there before the first list that names its row, and
// the answer leaves after both. One that cannot be written is refused, or,
// with no one waiting, its row ends in Error.
TEST_F(SavedAnswersTest, ATorrentsFileIsKeptOnTheSaversThreadBeforeTheListThatNamesIt) {
    app->settings.remote_on = true;
    const auto device_torrent = [](const std::string& bytes) {
        ipc::IpcRequest request;
        request.from_remote = true;
        request.torrent_bytes = bytes;
        request.later = true;
        return request;
    };
    const auto kept_path = [&](const std::string& key) { return kept_torrent_path(folder.path() / "torrents", key); };
    const torrent::ops_rig::OnDisk made({1 << 16});
    std::vector<bool> file_before_list;
    disk.on_enter = [&](const std::string& bytes) {
        if (bytes.find(made.key) != std::string::npos) file_before_list.push_back(fs::exists(kept_path(made.key)));
    };
    disk.set_hold(true);
    auto first = send(add(1));
    ASSERT_TRUE(entered_after_ticks(1));
    auto reply = send(device_torrent(made.metainfo));
    for (int frame = 0; frame < 5; ++frame) tick();
    ASSERT_EQ(app->items.size(), 2u);
    EXPECT_FALSE(fs::exists(kept_path(made.key))) << "the frame wrote the .torrent itself";
    EXPECT_EQ(reply.wait_for(100ms), std::nullopt);
    disk.set_hold(false);
    EXPECT_EQ(answer_of(first), "ok");
    const auto answer = answer_of(reply);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->find("error"), std::string::npos) << *answer;
    EXPECT_EQ(harvel::testing::read_file(kept_path(made.key)), made.metainfo);
    EXPECT_EQ(fs::status(kept_path(made.key)).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_FALSE(file_before_list.empty());
    EXPECT_EQ(std::ranges::count(file_before_list, false), 0) << "a list named the row before its file was there";

    // A place its file cannot take: the asker is refused and the row is
    // gone; with no one waiting the row ends in Error saying why.
    const torrent::ops_rig::OnDisk refused({1 << 17});
    const torrent::ops_rig::OnDisk unanswered({1 << 18});
    for (const auto* blocked : {&refused, &unanswered}) fs::create_directories(kept_path(blocked->key));
    const std::string unsaved = "The torrent could not be saved: ";
    auto refusal = send(device_torrent(refused.metainfo));
    const auto refused_answer = answer_of(refusal);
    ASSERT_TRUE(refused_answer.has_value());
    EXPECT_NE(refused_answer->find(R"({"error":")" + unsaved), std::string::npos) << *refused_answer;
    EXPECT_EQ(app->items.size(), 2u) << "the add refused is not in effect";
    (void)app->add_remote_download(device_torrent(unanswered.metainfo));
    ASSERT_EQ(app->items.size(), 3u);
    const std::uint64_t id = app->items.back().id;
    for (int round = 0; round < 600 && app->find_item(id)->status != model::Status::Error; ++round) {
        tick();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(app->find_item(id)->status, model::Status::Error);
    EXPECT_TRUE(app->find_item(id)->error.value_or("").starts_with(unsaved)) << app->find_item(id)->error.value_or("");
}

TEST_F(SavedAnswersTest, AnAddStillWaitingAtTheEndIsKeptAndAnsweredByTheLastSave) {
    auto reply = send(add(1));
    const auto ended = app->end_session();
    EXPECT_TRUE(ended.has_value());
    EXPECT_EQ(reply.wait_for(10s), "ok");
    ASSERT_EQ(app->items.size(), 1u);
    EXPECT_NE(disk.written.back().find("file-1.bin"), std::string::npos);
}

TEST_F(SavedAnswersTest, TheEndTellsALastListThatWasNotSavedAndKeepsItsRows) {
    auto reply = send(add(1));
    tick();
    EXPECT_EQ(answer_of(reply), "ok");
    disk.fail = true;
    const auto ended = app->end_session();
    ASSERT_FALSE(ended.has_value());
    EXPECT_EQ(ended.error().error, "the disk is full");
    ASSERT_TRUE(ended.error().unsaved_rows.has_value());
    EXPECT_EQ(ended.error().unsaved_rows->parent_path(), folder.path());
    auto kept = model::store::read_list(harvel::testing::read_file(*ended.error().unsaved_rows));
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->rows.size(), 1u);
    EXPECT_EQ(kept->rows[0].url.text(), "http://127.0.0.1:9/file-1.bin");
}

// The stop names as unsaved only what the list on disk lacks: nothing at
// all when no change passed since it was written, else its file holds them.
TEST_F(SavedAnswersTest, TheEndOfAListOnDiskThatIsCurrentKeepsNothing) {
    auto reply = send(add(1));
    tick();
    EXPECT_EQ(answer_of(reply), "ok");
    // The saver here writes nowhere: the file the stop looks for stands in.
    harvel::testing::write_file(folder.path() / "downloads.json", "{}");
    disk.fail = true;
    auto current = app->end_session();
    ASSERT_FALSE(current.has_value());
    EXPECT_EQ(current.error().on_disk, ListNotSaved::OnDisk::Current);
    EXPECT_FALSE(current.error().unsaved_rows.has_value()) << "nothing to bring back";
    EXPECT_TRUE(current.error().lost_rows.empty());
}

TEST_F(SavedAnswersTest, TheEndKeepsTheRowsTheListOnDiskLacks) {
    auto reply = send(add(1));
    tick();
    EXPECT_EQ(answer_of(reply), "ok");
    harvel::testing::write_file(folder.path() / "downloads.json", "{}");
    disk.fail = true;
    // A row added where nothing waits for the disk (the window's own add).
    app->items.push_back(model::Item::create(app->next_id++, *engine::Url::parse("http://127.0.0.1:9/late.bin"),
                                             folder.path() / "late.bin", {}));
    app->list_changed = true;
    auto missing = app->end_session();
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().on_disk, ListNotSaved::OnDisk::RowsMissing);
    ASSERT_TRUE(missing.error().unsaved_rows.has_value());
    auto kept = model::store::read_list(harvel::testing::read_file(*missing.error().unsaved_rows));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->rows.size(), 2u);
}

TEST_F(SavedAnswersTest, TheAppGoesOnlyOnceTheWriteItsAnswersWaitOnHasEnded) {
    // What waits on the write is told on the saver's thread and reaches the
    // runtime, which goes after the App.
    disk.set_hold(true);
    auto reply = send(add(1));
    ASSERT_TRUE(entered_after_ticks(1));
    auto gone = std::async(std::launch::async, [this] { app.reset(); });
    EXPECT_EQ(gone.wait_for(300ms), std::future_status::timeout) << "the App went with its write still held";
    disk.set_hold(false);
    ASSERT_EQ(gone.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(reply.wait_for(30s), "ok");
}

}  // namespace
}  // namespace harvel::app
