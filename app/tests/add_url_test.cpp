// Adding one download by hand, without a window: how the Add URL dialog
// reads a typed address and the clipboard, how site logins follow the
// address; then what the App does with its answers (the
// history without passwords, the torrent road, the duplicate rule and the
// duplicate question on real rows and files), the "Download later" queue
// choice against the loopback server, the cancel-waiting question and
// Redownload of a finished file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/core/app.h"
#include "app/dialogs/add_torrent_outcomes.h"
#include "app/queues/completion_records.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/dialogs/add_url_state.h"
#include "app/tests/app_rig.h"
#include "app/tests/deletion_watch.h"
#include "engine/state/sidecar_paths.h"
#include "model/settings/merge.h"

namespace harvel::app {
namespace {

using test::AppRig;

TEST(AddUrlAddress, TypedAddressesAreAcceptedOrRefusedWithWhatIsWrong) {
    struct Case {
        std::string typed;
        std::string accepted;  // empty: refused with `problem`
        std::string problem;
    };
    const std::string no_server = "Invalid address: no server name in it (like https://example.com/file.zip)";
    const Case cases[] = {
        {"https://example.com/a.zip", "https://example.com/a.zip", ""},
        {"  example.com/a.zip ", "https://example.com/a.zip", ""},
        {"ftp://files.example.com/pub/a.iso", "ftp://files.example.com/pub/a.iso", ""},
        {"ftps://files.example.com/a.iso", "ftps://files.example.com/a.iso", ""},
        {"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567",
         "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567", ""},
        {"mailto:someone@example.com", "",
         "Invalid address: Harvel downloads http, https, ftp and magnet links, not mailto"},
        {"FILE:///etc/passwd", "", "Invalid address: Harvel downloads http, https, ftp and magnet links, not file"},
        {"https://example.com/a b.zip", "", "Invalid address: it has a space (type a space as %20)"},
        {"example .com/a.zip", "", "Invalid address: it has a space (type a space as %20)"},
        {"https://", "", no_server},
        {"readme", "", no_server},
        {"  ", "", "Invalid address: type or paste the address of a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AddUrlDialog dialog = AddUrlDialog::create({}, std::nullopt);
        dialog.address = c.typed;
        const auto accepted = submit_address(dialog);
        if (c.accepted.empty()) {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(dialog.error, c.problem);
            EXPECT_EQ(dialog.address, c.typed) << "the text stays as typed";
        } else {
            ASSERT_TRUE(accepted);
            EXPECT_EQ(accepted->text, c.accepted);
            EXPECT_FALSE(dialog.error);
        }
    }
}

TEST(AddUrlAddress, OnlyAUsableLinkOnTheClipboardFillsTheEmptyBoxOnce) {
    struct Case {
        std::optional<std::string> clipboard;
        std::string box;
    };
    const Case cases[] = {
        {" https://example.com/a.zip\n", "https://example.com/a.zip"},
        {"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567",
         "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"},
        {"example.com/a.zip", ""},  // typed it would be accepted; copied it is not read as one
        {std::nullopt, ""},         // an image, or nothing
        {"file:///home/user/a.zip", ""},
        {"/home/user/a.zip", ""},
        {"mailto:someone@example.com", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard.value_or("(no text)"));
        AddUrlDialog dialog = AddUrlDialog::create({}, 7);
        take_clipboard_answer(dialog, c.clipboard);
        EXPECT_EQ(dialog.address, c.box);
        EXPECT_FALSE(dialog.clipboard_request) << "the answer is taken once";
    }
    AddUrlDialog typed = AddUrlDialog::create({}, 7);
    typed.address = "https://typed.example/";
    take_clipboard_answer(typed, "https://copied.example/");
    EXPECT_EQ(typed.address, "https://typed.example/") << "what the user typed first stays";
}

class AddUrlLogins : public ::testing::Test {
protected:
    AddUrlLogins() {
        settings.site_logins.push_back({"files.example.com", "ann", "pw1"});
        settings.site_logins.push_back({"other.example.org", "bob", "pw2"});
    }
    void type(const std::string& address) {
        dialog.address = address;
        follow_site_login(dialog, settings);
    }
    model::Settings settings;
    AddUrlDialog dialog = AddUrlDialog::create({}, std::nullopt);
};

TEST_F(AddUrlLogins, ASiteLoginFollowsTheAddressUntilTheUserTouchesIt) {
    type("https://files.example.com/a.zip");
    EXPECT_TRUE(dialog.use_authorization);
    EXPECT_EQ(dialog.login, "ann");
    EXPECT_EQ(dialog.password, "pw1");
    EXPECT_FALSE(add_url_login(dialog)) << "the site's own login is looked up again later";

    type("https://other.example.org/b.zip");
    EXPECT_EQ(dialog.login, "bob");
    type("https://nologin.example.net/c.zip");
    EXPECT_FALSE(dialog.use_authorization) << "a site without a login clears the boxes";
    EXPECT_EQ(dialog.login, "");
    EXPECT_EQ(dialog.password, "");

    type("https://files.example.com/a.zip");
    dialog.password = "changed";
    EXPECT_EQ(add_url_login(dialog)->password, "changed") << "a typed pair goes on as typed";
    type("https://other.example.org/b.zip");
    EXPECT_EQ(dialog.login, "ann") << "an edited login is never overwritten";
    EXPECT_EQ(dialog.password, "changed");
    type("https://nologin.example.net/c.zip");
    EXPECT_TRUE(dialog.use_authorization);
    EXPECT_EQ(dialog.password, "changed");
}

TEST_F(AddUrlLogins, TypedLoginsAreNeverReplacedAndGoOnOnlyWhenTicked) {
    dialog.login = "me";
    type("https://files.example.com/a.zip");
    EXPECT_FALSE(dialog.use_authorization);
    EXPECT_EQ(dialog.login, "me");
    EXPECT_FALSE(add_url_login(dialog)) << "nothing goes on while the box is not ticked";
    dialog.use_authorization = true;
    dialog.password = " secret ";
    const auto login = add_url_login(dialog);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->user, "me");
    EXPECT_EQ(login->password, " secret ") << "not trimmed";
    type("not an address");
    EXPECT_EQ(dialog.login, "me");
}

class AddUrlOutcomes : public AppRig {
protected:
    // With a window: the existing download's "Download complete" shows.
    std::unique_ptr<App> app = make_app({}, system_clock(), true);
    AcceptedAddress typed(const std::string& text) {
        AddUrlDialog dialog = AddUrlDialog::create({}, std::nullopt);
        dialog.address = text;
        return *submit_address(dialog);
    }
    std::string address_of(const std::string& target) { return server->url(target); }
    // A finished row of the server's file, its file on disk beside a part
    // file and a sidecar, as a crash could leave them.
    model::Item& finished_row(const std::string& name) {
        model::Item& row = add_row(*app, "/file.bin", name);
        const std::uint64_t id = row.id;
        app->start_download(id, false);
        tick_until_idle(*app, id);
        model::Item& done = *app->find_item(id);
        EXPECT_EQ(done.status, model::Status::Complete);
        app->complete_dialogs.clear();  // the one its end opened
        std::ofstream(engine::part_path(done.dest)) << "left over";
        std::ofstream(engine::state_path(done.dest)) << "{}";
        return done;
    }
    std::vector<std::string> folder_listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename() != "downloads.json") names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AddUrlOutcomes, EachOpeningHoldsItsOwnHistoryCopyAndClipboardTicket) {
    app->settings.url_history = {"https://a.example/1"};
    open_add_url(*app);
    ASSERT_TRUE(app->add_url);
    const auto first = app->add_url->clipboard_request;
    ASSERT_TRUE(first);
    app->settings.url_history.insert(app->settings.url_history.begin(), "https://a.example/2");
    EXPECT_EQ(app->add_url->history, std::vector<std::string>{"https://a.example/1"})
        << "the open dialog keeps the list it opened with";
    app->add_url.reset();
    open_add_url(*app);
    ASSERT_TRUE(app->add_url && app->add_url->clipboard_request);
    EXPECT_NE(*app->add_url->clipboard_request, *first) << "a new reading for the new dialog";
    EXPECT_EQ(app->add_url->history.size(), 2U);
}

TEST_F(AddUrlOutcomes, TheHistoryKeepsAddressesWithoutTheirPasswords) {
    open_add_url(*app);
    accept_address(*app, typed("https://u:secret@files.example.com/f"));
    EXPECT_FALSE(app->add_url);
    ASSERT_FALSE(app->settings.url_history.empty());
    EXPECT_EQ(app->settings.url_history.front().find("secret"), std::string::npos) << app->settings.url_history.front();
    EXPECT_TRUE(app->list_changed);
    ASSERT_TRUE(app->file_info);
    EXPECT_EQ(app->file_info->address.password(), "secret") << "the download keeps the typed login";

    app->file_info.reset();
    accept_address(*app, typed("example.com/a.zip"));
    app->file_info.reset();
    accept_address(*app, typed("https://example.com/a.zip"));
    EXPECT_EQ(app->settings.url_history.front(), "https://example.com/a.zip");
    EXPECT_EQ(std::count(app->settings.url_history.begin(), app->settings.url_history.end(),
                         "https://example.com/a.zip"),
              1);
}

TEST_F(AddUrlOutcomes, AddressesGoToTheTorrentRoadTheDuplicateRuleOrTheFileInformation) {
    const std::string existing = address_of("/file.bin");
    add_row(*app, "/file.bin", "file.bin");
    struct Case {
        std::string address;
        std::uint8_t duplicate_action;
        bool torrent, file_info, question;
    };
    const Case cases[] = {
        {"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567", 0, true, false, false},
        {"https://example.com/linux.torrent", 0, true, false, false},
        {"https://example.com/page.html", 0, false, true, false},
        {existing, 0, false, false, true},
        {existing, 1, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        app->message.reset();
        app->file_info.reset();
        app->duplicate_question.reset();
        app->settings.duplicate_action = c.duplicate_action;
        app::close_add_torrent(*app);
        accept_address(*app, typed(c.address));
        EXPECT_FALSE(app->message);
        EXPECT_TRUE(test::pending_torrents(*app).empty()) << "the add-torrent window asks first";
        EXPECT_EQ(app->torrent_dialog.has_value(), c.torrent);
        if (c.torrent && app->torrent_dialog) {
            EXPECT_EQ(app->torrent_dialog->entry, c.address);
        }
        EXPECT_EQ(app->file_info.has_value(), c.file_info);
        EXPECT_EQ(app->duplicate_question.has_value(), c.question);
    }
}

TEST_F(AddUrlOutcomes, DuplicateActionsActOnTheExistingRowAndItsFiles) {
    model::Item& row = finished_row("file.bin");
    const std::uint64_t id = row.id;
    const std::string address = row.url.text();

    app->settings.duplicate_action = 3;
    accept_address(*app, typed(address));
    EXPECT_FALSE(app->file_info) << "3 adds nothing";
    EXPECT_EQ(test::complete_dialog_ids(*app), std::vector<std::uint64_t>{id});
    EXPECT_EQ(folder_listing(), (std::vector<std::string>{"file.bin", "file.bin.qrv.json", "file.bin.qrv.part"}));

    app->settings.duplicate_action = 2;
    test::DeletionWatch deletions(*app);
    accept_address(*app, typed(address));
    EXPECT_FALSE(app->find_item(id)) << "2 removes the existing download";
    ASSERT_TRUE(deletions.ended(1));
    EXPECT_TRUE(folder_listing().empty()) << "with its file, part file and sidecar";
    EXPECT_TRUE(app->file_info);
}

TEST_F(AddUrlOutcomes, DuplicateChoicesActOnRealRowsAndFiles) {
    const std::uint64_t kept = finished_row("file.bin").id;
    const std::string address = app->find_item(kept)->url.text();
    const auto all_files = std::vector<std::string>{"file.bin", "file.bin.qrv.json", "file.bin.qrv.part"};
    struct Case {
        std::uint64_t choice;
        bool row_stays, file_info;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {1, true, true, all_files},
        {3, true, false, all_files},
        {2, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        app->file_info.reset();
        app->complete_dialogs.clear();
        app->ask_duplicate(kept, HeldLink{*engine::Url::parse(address), std::nullopt});
        ASSERT_TRUE(app->duplicate_question);
        test::DeletionWatch deletions(*app);
        apply_duplicate_choice(*app, c.choice);
        if (!c.row_stays) {
            ASSERT_TRUE(deletions.ended(1));
        }
        EXPECT_FALSE(app->duplicate_question);
        EXPECT_EQ(app->find_item(kept) != nullptr, c.row_stays);
        EXPECT_EQ(app->file_info.has_value(), c.file_info);
        EXPECT_EQ(!app->complete_dialogs.empty(), c.choice == 3) << "3 shows the finished download";
        EXPECT_EQ(folder_listing(), c.files);
    }
}

TEST_F(AddUrlOutcomes, QuestionsComeInArrivalOrderAndClosingDropsOnlyTheOffer) {
    const std::uint64_t first = add_row(*app, "/file.bin?a", "a.bin").id;
    const std::uint64_t second = add_row(*app, "/file.bin?b", "b.bin").id;
    const std::uint64_t gone = add_row(*app, "/file.bin?c", "c.bin").id;
    app->ask_duplicate(first, HeldLink{*engine::Url::parse(address_of("/file.bin?a")), std::nullopt});
    app->ask_duplicate(gone, HeldLink{*engine::Url::parse(address_of("/file.bin?c")), std::nullopt});
    app->ask_duplicate(second, HeldLink{*engine::Url::parse(address_of("/file.bin?b")), std::nullopt});
    app->remove_downloads_now({gone}, false);

    ASSERT_TRUE(app->duplicate_question);
    EXPECT_EQ(app->duplicate_question->existing, first);
    apply_duplicate_choice(*app, std::nullopt);  // Escape, Cancel or the close button
    EXPECT_FALSE(app->file_info) << "the offer is dropped";
    next_duplicate_question(*app);
    ASSERT_TRUE(app->duplicate_question) << "the next question is not dropped with it";
    EXPECT_EQ(app->duplicate_question->existing, second);
    ASSERT_TRUE(app->file_info) << "the offer whose download left the list came in as new";
    EXPECT_EQ(app->file_info->address.text(), address_of("/file.bin?c"));

    app->remove_downloads_now({second}, false);
    app->file_info.reset();
    apply_duplicate_choice(*app, 3);
    ASSERT_TRUE(app->file_info) << "a choice on a vanished download adds the offer as new";
    EXPECT_TRUE(app->pending_duplicates.empty());
}

TEST_F(AddUrlOutcomes, ARequestConfirmedAsDuplicateSkipsTheTestOnlyForItsCall) {
    const std::uint64_t existing = add_row(*app, "/file.bin", "file.bin").id;
    auto request = std::make_unique<ipc::IpcRequest>();
    request->url = address_of("/file.bin");
    request->later = true;
    app->ask_duplicate(existing, std::move(request));
    const std::size_t rows = app->items.size();
    apply_duplicate_choice(*app, 1);
    EXPECT_EQ(app->items.size(), rows + 1) << "added as a numbered copy";
    EXPECT_FALSE(app->skip_duplicate_check);
}

TEST_F(AddUrlOutcomes, DownloadLaterFilesOnlyNewIdsIntoTheQueueByItsName) {
    open_queue_pick(*app, {}, true);
    EXPECT_FALSE(app->queue_pick) << "an empty list opens nothing";

    app->queues.push_back(model::Queue::create("Nightly", false));
    app->queues.push_back(model::Queue::create("Weekend", false));
    const std::size_t nightly = app->queues.size() - 2;
    app->queues[nightly].items = {2};
    open_queue_pick(*app, {1, 2, 3}, true);
    ASSERT_TRUE(app->queue_pick);
    EXPECT_EQ(app->queue_pick->queue_names.size(), app->queues.size());
    open_queue_pick(*app, {9}, true);
    EXPECT_EQ(app->queues[0].items.back(), 9U) << "while a choice is open, the first queue takes them";

    apply_queue_pick(*app, QueueChoice{nightly, false});
    EXPECT_FALSE(app->queue_pick);
    EXPECT_EQ(app->queues[nightly].items, (std::vector<std::uint64_t>{2, 1, 3}));

    open_queue_pick(*app, {4}, true);
    app->queues.erase(app->queues.begin() + static_cast<std::ptrdiff_t>(nightly));  // "Weekend" now has its place
    apply_queue_pick(*app, QueueChoice{nightly, false});
    EXPECT_TRUE(app->queues[nightly].items.empty()) << "nothing goes into the queue that took the deleted one's place";
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Download later");
    EXPECT_EQ(app->message->text, "The queue \"Nightly\" no longer exists; the downloads stay in the list.");

    open_queue_pick(*app, {5}, true);
    apply_queue_pick(*app, std::nullopt);
    EXPECT_FALSE(app->queue_pick);
    EXPECT_TRUE(app->queues[nightly].items.empty()) << "closing files nothing";
}

TEST_F(AddUrlOutcomes, StartTheQueueNowStartsThePickedDownloadsOnly) {
    const std::uint64_t older = add_row(*app, "/file.bin", "older.bin").id;
    const std::uint64_t id = add_row(*app, "/file.bin", "queued.bin").id;
    app->queues.push_back(model::Queue::create("Nightly", false));
    const std::size_t nightly = app->queues.size() - 1;
    app->queues[nightly].items = {older};
    open_queue_pick(*app, {id}, true);
    apply_queue_pick(*app, QueueChoice{nightly, true});
    EXPECT_TRUE(app->is_running(id));
    EXPECT_FALSE(app->is_running(older)) << "the queue's older row stays as it was";
    EXPECT_FALSE(app->queues[nightly].running);
    tick_until_idle(*app, id);
    EXPECT_FALSE(app->is_running(older));
    EXPECT_FALSE(heads_for("/file.bin").empty()) << "the server saw the download's request";
    EXPECT_EQ(app->find_item(id)->status, model::Status::Complete);
}

TEST_F(AddUrlOutcomes, CancelWaitingReadsItsCount) {
    EXPECT_EQ(cancel_waiting_text(1), "There is 1 more download waiting. Cancel it too?");
    EXPECT_EQ(cancel_waiting_text(3), "There are 3 more downloads waiting. Cancel them too?");
}

TEST_F(AddUrlOutcomes, RedownloadStartsOnceTheOldFilesAreGoneAndReplacesTheFinishedFile) {
    model::Item& row = finished_row("file.bin");
    const std::uint64_t id = row.id;
    std::ofstream(row.dest, std::ios::trunc) << "an older file";
    const std::size_t requests_before = heads_for("/file.bin").size();
    test::DeletionWatch deletions(*app, true);
    app->redownload_question = Confirmation{id, "", "Redownload"};
    apply_redownload_answer(*app, DialogAnswer::chosen);
    EXPECT_FALSE(app->redownload_question);
    EXPECT_TRUE(test::log_has(*app->find_item(id), "Downloading again from the start"));
    ASSERT_TRUE(deletions.waiting(1));
    app->run_command();
    app->start_download(id, false);
    EXPECT_FALSE(app->is_running(id)) << "held back while the old part file may still go";
    EXPECT_EQ(heads_for("/file.bin").size(), requests_before);

    deletions.release();
    ASSERT_TRUE(deletions.ended(1));
    // The job's end reaches the window thread's commands just after it.
    const auto started = [&] { return app->is_running(id) || app->find_item(id)->status == model::Status::Complete; };
    for (int i = 0; i < 1000 && !started(); ++i) {
        app->run_command();
        if (!started()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(started()) << "the job's end starts the row";
    tick_until_idle(*app, id);
    const model::Item& done = *app->find_item(id);
    EXPECT_EQ(done.status, model::Status::Complete);
    test::frames_until(*app, [&] { return !std::filesystem::exists(engine::state_path(done.dest)); });
    EXPECT_EQ(folder_listing(), std::vector<std::string>{"file.bin"}) << "one file, no numbered copy, no leftovers";
    EXPECT_EQ(test::file_sha256(done.dest), engine::test::source_sha256());
    const auto heads = heads_for("/file.bin");
    ASSERT_GT(heads.size(), requests_before);
    const std::string& first = heads[requests_before];
    const auto range = first.find("Range: bytes=");
    EXPECT_TRUE(range == std::string::npos || first.compare(range, 15, "Range: bytes=0-") == 0)
        << "from byte 0: " << first;
}

TEST_F(AddUrlOutcomes, RedownloadLeavesMissingTorrentAndClosedQuestionsAlone) {
    model::Item& row = finished_row("file.bin");
    const std::uint64_t id = row.id;
    for (const auto answer : {DialogAnswer::closed, DialogAnswer::chosen}) {
        app->redownload_question = Confirmation{answer == DialogAnswer::chosen ? id + 100 : id, "", "Redownload"};
        apply_redownload_answer(*app, answer);
        EXPECT_FALSE(app->redownload_question);
    }
    row.torrent.emplace();
    app->redownload_question = Confirmation{id, "", "Redownload"};
    apply_redownload_answer(*app, DialogAnswer::chosen);
    EXPECT_EQ(app->find_item(id)->status, model::Status::Complete);
    EXPECT_EQ(folder_listing(), (std::vector<std::string>{"file.bin", "file.bin.qrv.json", "file.bin.qrv.part"}));
}

}  // namespace
}  // namespace harvel::app
