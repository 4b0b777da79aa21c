// Whole torrents through each service's stand-in: submitted, followed
// through the service's stages on the hand clock, every file downloaded
// byte for byte with the engine, and the transfer taken off the list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "debrid/tests/hand_off_rig.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::debrid::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Contains;
using ::testing::HasSubstr;
using engine::DownloadStatus;

constexpr const char* rd_add = "POST /rest/1.0/torrents/addMagnet";
constexpr const char* rd_info = "GET /rest/1.0/torrents/info/RD1";
constexpr const char* rd_select = "POST /rest/1.0/torrents/selectFiles/RD1";
constexpr const char* rd_delete = "DELETE /rest/1.0/torrents/delete/RD1";
constexpr const char* rd_unrestrict = "POST /rest/1.0/unrestrict/link";
constexpr const char* ad_upload = "POST /v4/magnet/upload";
constexpr const char* ad_status = "POST /v4.1/magnet/status";
constexpr const char* ad_files = "POST /v4/magnet/files";
constexpr const char* ad_delete = "POST /v4/magnet/delete";
constexpr const char* ad_unlock = "POST /v4/link/unlock";
// Premiumize's and TorBox's routes carry no id: their handlers and checks read it from the request
// with value(), or from the body.
constexpr const char* pm_create = "POST /api/transfer/create";
constexpr const char* pm_list = "GET /api/transfer/list";
constexpr const char* pm_folder = "GET /api/folder/list";
constexpr const char* pm_item = "GET /api/item/details";
constexpr const char* pm_delete = "POST /api/transfer/delete";
constexpr const char* tb_create = "POST /v1/api/torrents/createtorrent";
constexpr const char* tb_list = "GET /v1/api/torrents/mylist";
constexpr const char* tb_link = "GET /v1/api/torrents/requestdl";
constexpr const char* tb_control = "POST /v1/api/torrents/controltorrent";

// Adds to the rig the answer bodies that several tests share. The builders only put text together;
// a test decides by queue, fallback or handle when an answer is given. Queued answers are used up
// one by one in their order, and the fallback answers every request after them.
class HandOffTest : public HandOffRig {
  protected:
    // The unlockers answer each host link with the file it stands for.
    void unlock_to_direct(const char* route, bool alldebrid) {
        // The host link sent in is given back as the direct link, so the URL that serve() returned
        // plays both parts. Each link therefore leads to its own file in whatever order the links
        // are unlocked.
        standin->handle(route, [alldebrid](const StandinRequest& asked) {
            const std::string direct = asked.value("link").value_or("");
            // Both keys hold the direct link, which lets one body do for both services; only the
            // wrapping by ad() differs.
            const std::string body = R"({"link":)" + quoted(direct) + R"(,"download":)" + quoted(direct) +
                                     R"(,"filesize":0,"chunks":2})";
            return StandinAnswer::json(alldebrid ? ad(body) : body);
        });
    }

    void expect_file(const fs::path& path, const std::string& name, std::size_t size) const {
        // The name here is the one the file was served under, not the one it was saved as, because
        // file_bytes derives the expected content from it. TorBox's c.srt, for example, is checked
        // against "tb2.bin".
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_EQ(read_all(path), file_bytes(name, size)) << path;
    }

    std::string rd_running(const std::string& status, double progress) const {
        // No files or links are listed while the torrent is still on its way. The number is
        // written with six decimals, 37.5 as 37.500000, which is still valid JSON.
        return R"({"filename":"Pack","status":")" + status + R"(","progress":)" + std::to_string(progress) +
               R"(,"files":[],"links":[]})";
    }

    std::string pm_transfer(const std::string& status, const std::string& more) const {
        // PM9 stands first in the list and stays running, so a hand-off that took the first entry
        // instead of its own id would never see PM1 finish. The text in `more` goes in right after
        // the status, so it has to be empty or begin with a comma: `,"progress":0.5` gives
        // `"status":"running","progress":0.5}`.
        return R"({"status":"success","transfers":[{"id":"PM9","name":"other","status":"running"},)"
               R"({"id":"PM1","name":"Big","status":")" +
               status + "\"" + more + "}]}";
    }

    std::string tb_item(bool ready, const std::string& files) const {
        // The state and both flags follow `ready` together, while progress stays at 0.5 in either
        // case. The id is a JSON number here, though transfer_id() later gives it as text.
        return tb(R"([{"id":42,"name":"Show","download_state":")" + std::string(ready ? "completed" : "downloading") +
                  R"(","progress":0.5,"download_finished":)" + (ready ? "true" : "false") +
                  R"(,"download_present":)" + (ready ? "true" : "false") + R"(,"files":)" + files + "}]");
    }

    // TorBox's ready item of `names`, each served and linked by its id.
    void tb_ready_with(const std::vector<std::string>& names, std::size_t size) {
        // Ids count from 1 and served names from 0: names[0] has id 1 and is served as tb0.bin,
        // names[2] has id 3 and is served as tb2.bin. The listed name never reaches the file
        // server, so a test can list any path it likes.
        std::string files = "[";
        std::vector<std::string> links;
        for (std::size_t i = 0; i < names.size(); ++i) {
            links.push_back(serve("tb" + std::to_string(i) + ".bin", size));
            if (i) files += ",";
            files += R"({"id":)" + std::to_string(i + 1) + R"(,"name":)" + quoted(names[i]) +
                     R"(,"size":)" + std::to_string(size) + "}";
        }
        files += "]";
        // As a fallback this comes after whatever a test has queued on the list route, so a test
        // can show a running item first.
        standin->fallback(tb_list, StandinAnswer::json(tb_item(true, files)));
        // The links are captured by value because the handler is called long after this function
        // has returned.
        standin->handle(tb_link, [links](const StandinRequest& asked) {
            const std::size_t id = std::stoul(asked.value("file_id").value_or("1"));
            // Turns the id back into an index, 3 into links[2]. An id outside the list makes at()
            // throw instead of answering with another file's link.
            return StandinAnswer::json(tb(quoted(links.at(id - 1))));
        });
        standin->fallback(tb_control, StandinAnswer::json(tb("null")));
    }
};

// Six info answers are read: one at the start, one after the first wait and four through
// step_polls(4), the last of which is the fallback that says "downloaded". A further stage queued
// here needs one more step.
TEST_F(HandOffTest, RealDebridChoosesTheFilesFollowsTheStagesAndUnlocksEachLink) {
    const std::string a = serve("a.bin", 40'000);
    const std::string b = serve("b.bin", 25'000);
    standin->queue(rd_add, StandinAnswer::json(R"({"id":"RD1","uri":"x"})", 201));
    standin->queue(rd_info, StandinAnswer::json(rd_running("magnet_conversion", 0)));
    standin->queue(rd_info, StandinAnswer::json(rd_running("waiting_files_selection", 0)));
    standin->queue(rd_info, StandinAnswer::json(rd_running("downloading", 37.5)));
    standin->queue(rd_info, StandinAnswer::json(rd_running("downloading", 39)));
    standin->queue(rd_info, StandinAnswer::json(rd_running("downloading", 41)));
    // Three files are listed but only two links, as a file with selected 0 has none. Links
    // therefore pair with the selected files in order: links[1] belongs to /Pack/sub/b.bin, not to
    // skip.nfo. Pairing by plain position would save b.bin's bytes under the wrong name.
    standin->fallback(rd_info, StandinAnswer::json(R"({"filename":"Pack","status":"downloaded","progress":100,)"
                                                   R"("files":[{"path":"/Pack/a.bin","bytes":40000,"selected":1},)"
                                                   R"({"path":"/Pack/skip.nfo","bytes":9,"selected":0},)"
                                                   R"({"path":"/Pack/sub/b.bin","bytes":25000,"selected":1}],)"
                                                   R"("links":[)" + quoted(a) + "," + quoted(b) + "]}"));
    // Choosing the files and deleting the torrent are both answered with 204 and no body, which
    // has to count as success and not as an unreadable answer.
    standin->fallback(rd_select, StandinAnswer::json("", 204));
    standin->fallback(rd_delete, StandinAnswer::json("", 204));
    unlock_to_direct(rd_unrestrict, false);

    const RemoteTorrent torrent = start(ServiceKind::RealDebrid, request());
    advance_after_wait_of(poll);
    // The first two answers both carry progress 0, so this holds whichever of them was read last.
    EXPECT_EQ(torrent.progress(), std::make_optional(std::pair<std::string, std::optional<float>>("Real-Debrid", 0.0F)));
    step_polls(4);
    ASSERT_EQ(finish(torrent), DownloadStatus::Complete) << error_text(torrent);

    const fs::path pack = folder.path() / "Pack";
    expect_file(pack / "a.bin", "a.bin", 40'000);
    expect_file(pack / "sub" / "b.bin", "b.bin", 25'000);
    // The leading "/Pack" of the listed paths becomes the one subfolder and isn't made twice;
    // "sub" below it is kept.
    EXPECT_THAT(torrent.files(), ElementsAre(pack / "a.bin", pack / "sub" / "b.bin"));
    EXPECT_EQ(torrent.snapshot().path, pack);
    // 40'000 + 25'000 bytes; the 9 bytes of the file that wasn't chosen count in neither number.
    EXPECT_EQ(torrent.snapshot().downloaded, 65'000U);
    EXPECT_EQ(torrent.snapshot().size, 65'000U);
    EXPECT_EQ(torrent.transfer_id(), "RD1");
    // The service's progress is there only while the service is at work on the torrent, so nothing
    // is left of it at the end.
    EXPECT_EQ(torrent.progress(), std::nullopt);

    // An ASSERT, since the next line reads the first request and there has to be one. The count
    // also shows that the files were chosen once, although four more unfinished or finished
    // answers followed.
    ASSERT_EQ(standin->count(rd_select), 1U);
    EXPECT_EQ(standin->requests_to(rd_select)[0].value("files"), "all");
    EXPECT_EQ(standin->requests_to(rd_add)[0].value("magnet"), request().link.text());
    EXPECT_EQ(standin->count(rd_unrestrict), 2U);
    EXPECT_EQ(standin->count(rd_delete), 1U);
    std::vector<std::string> own;
    // Only the hand-off's own lines are kept, so the exact comparison below doesn't depend on
    // anything else in the log.
    for (const auto& line : log_of(torrent)) {
        if (line.starts_with("Sent") || line.starts_with("Real-Debrid") || line.starts_with("Removed")) own.push_back(line);
    }
    // A line is logged when the stage changes or the progress reaches another ten percent: 37.5 is
    // logged as 30%, 39 falls in the same ten and adds nothing, 41 gives 40%.
    EXPECT_THAT(own, ElementsAre("Sent to Real-Debrid", "Real-Debrid is downloading the torrent: magnet conversion, 0%",
                                 "Real-Debrid is downloading the torrent: files chosen, 0%",
                                 "Real-Debrid is downloading the torrent: downloading, 30%",
                                 "Real-Debrid is downloading the torrent: downloading, 40%",
                                 "Real-Debrid has the torrent: 2 file(s), downloading them",
                                 "Removed from Real-Debrid's list"));
    // Checked on the unfiltered log: nothing at all is logged after the removal.
    EXPECT_EQ(log_of(torrent).back(), "Removed from Real-Debrid's list");
}

TEST_F(HandOffTest, AllDebridsTreeIsDownloadedUnderItsFolderPaths) {
    const std::string x = serve("x", 3'000);
    const std::string y = serve("y", 4'000);
    const std::string z = serve("z", 5'000);
    // The id comes as the number 77 here and as the text "77" in the files answer below; both have
    // to be taken as the same magnet.
    standin->queue(ad_upload, StandinAnswer::json(ad(R"({"magnets":[{"id":77,"hash":"h"}]})")));
    // 50 of 200 bytes is 25%, which the log rounds down to 20%.
    standin->queue(ad_status, StandinAnswer::json(ad(
                                  R"({"magnets":{"filename":"Tree","size":200,"status":"Downloading","statusCode":1,"downloaded":50}})")));
    standin->fallback(ad_status, StandinAnswer::json(ad(
                                     R"({"magnets":{"filename":"Tree","size":200,"status":"Ready","statusCode":4,"downloaded":200}})")));
    // An entry with "e" is a folder and holds its children there; one with "l" is a file. The tree
    // is A/x, A/B/y and z, with B nested in A to show that the path is built up through more than
    // one level.
    standin->fallback(ad_files, StandinAnswer::json(ad(R"({"magnets":[{"id":"77","files":[{"n":"A","e":[{"n":"x","s":3000,"l":)" +
                                                       quoted(x) + R"(},{"n":"B","e":[{"n":"y","s":4000,"l":)" + quoted(y) +
                                                       R"(}]}]},{"n":"z","s":5000,"l":)" + quoted(z) + "}]}]}")));
    standin->fallback(ad_delete, StandinAnswer::json(ad(R"({"message":"removed"})")));
    unlock_to_direct(ad_unlock, true);

    const RemoteTorrent torrent = start(ServiceKind::AllDebrid, request());
    step_polls(1);
    ASSERT_EQ(finish(torrent), DownloadStatus::Complete) << error_text(torrent);

    const fs::path tree = folder.path() / "Tree";
    expect_file(tree / "A" / "x", "x", 3'000);
    expect_file(tree / "A" / "B" / "y", "y", 4'000);
    expect_file(tree / "z", "z", 5'000);
    // The order is the tree's own, each folder gone through before the entry after it: A/x, A/B/y,
    // then z.
    EXPECT_THAT(torrent.files(), ElementsAre(tree / "A" / "x", tree / "A" / "B" / "y", tree / "z"));
    EXPECT_EQ(torrent.snapshot().path, tree);
    EXPECT_THAT(log_of(torrent), Contains("AllDebrid is downloading the torrent: downloading, 20%"));
    // The status request names the magnet under "id" and the files request under "id[]".
    EXPECT_EQ(standin->requests_to(ad_status)[0].value("id"), "77");
    EXPECT_EQ(standin->requests_to(ad_files)[0].value("id[]"), "77");
    EXPECT_EQ(standin->requests_to(ad_delete).at(0).value("id"), "77");
    EXPECT_EQ(log_of(torrent).back(), "Removed from AllDebrid's list");
}

TEST_F(HandOffTest, PremiumizesFolderWalkFollowsEveryFolderAndNamesAFileWithoutALink) {
    // The root holds a file and 199 subfolders, 200 folders in all: every
    // one is asked for once and every file with a link is fetched; the one
    // without a link is named in the error, and the transfer stays.
    constexpr int subfolders = 199;
    // Four of the folders hold something to fetch: the root, the first and last subfolders and one
    // between them. The others answer with empty content, which must not end the walk.
    const std::string root = serve("root.bin", 2'000);
    const std::string last = serve("last.bin", 2'000);
    const std::string seventh = serve("seventh.bin", 2'000);
    const std::string first = serve("first.bin", 2'000);
    standin->queue(pm_create, StandinAnswer::json(R"({"status":"success","id":"PM1","type":"torrent"})"));
    standin->queue(pm_list, StandinAnswer::json(pm_transfer("running", R"(,"progress":0.5)")));
    standin->fallback(pm_list, StandinAnswer::json(pm_transfer("finished", R"(,"folder_id":"F0")")));
    // Captures by value, so the links live as long as the handler does. The folder asked for
    // decides the content; an id that none of the branches knows gives an empty folder.
    standin->handle(pm_folder, [=](const StandinRequest& asked) {
        const std::string id = asked.value("id").value_or("");
        std::string content;
        auto file = [](const std::string& name, const std::string& link) {
            return R"({"name":)" + quoted(name) + R"(,"id":"f","type":"file","size":2000,"link":)" + quoted(link) + "}";
        };
        if (id == "F0") {
            content = file("root.bin", root);
            for (int n = 1; n <= subfolders; ++n) {
                content += R"(,{"name":"F)" + std::to_string(n) + R"(","id":"F)" + std::to_string(n) + R"(","type":"folder"})";
            }
        } else if (id == "F" + std::to_string(subfolders)) {
            // The file "gone" has an empty link and stands beside last.bin, which shows that one
            // missing link doesn't keep its neighbour from being downloaded.
            content = file("last.bin", last) + R"(,{"name":"gone","id":"g","type":"file","link":""})";
        } else if (id == "F7") {
            content = file("seventh.bin", seventh);
        } else if (id == "F1") {
            content = file("first.bin", first);
        }
        return StandinAnswer::json(R"({"status":"success","content":[)" + content + "]}");
    });
    standin->fallback(pm_delete, StandinAnswer::json(R"({"status":"success"})"));

    const RemoteTorrent torrent = start(ServiceKind::Premiumize, request());
    step_polls(1);
    // Premiumize takes 60 requests a minute: each minute the two asked at
    // the start's pace leave the window 55 s on, the rest 5 s later, until
    // the last folder is asked in the fourth minute.
    for (int minute = 0; minute < 3; ++minute) {
        advance_after_wait_of(std::chrono::seconds(55));
        advance_after_wait_of(std::chrono::seconds(5));
    }
    // Failed although four files were saved: the missing link is reported at the end and doesn't
    // undo the downloads.
    ASSERT_EQ(finish(torrent), DownloadStatus::Failed);

    const fs::path big = folder.path() / "Big";
    const std::string last_folder = "F" + std::to_string(subfolders);
    EXPECT_THAT(error_text(torrent), HasSubstr(last_folder + "/gone without a link"));
    // After the root's own file the subfolder listed last is opened first, so the files come from
    // F199, then F7, then F1. This order comes from the walk and not from the names.
    EXPECT_THAT(torrent.files(), ElementsAre(big / "root.bin", big / last_folder / "last.bin",
                                             big / "F7" / "seventh.bin", big / "F1" / "first.bin"));
    expect_file(big / "F1" / "first.bin", "first.bin", 2'000);
    // 199 subfolders and the root. A folder asked for twice would raise the count, one passed over
    // would lower it.
    EXPECT_EQ(standin->count(pm_folder), static_cast<std::size_t>(subfolders + 1));
    EXPECT_THAT(log_of(torrent), Contains("Premiumize is downloading the torrent: running, 50%"));
    EXPECT_EQ(standin->count(pm_delete), 0U) << "its transfer stays in the service's list";
}

TEST_F(HandOffTest, TorBoxAsksALinkPerFileAndRemovesByNumber) {
    standin->queue(tb_create, StandinAnswer::json(tb(R"({"torrent_id":42,"hash":"h"})")));
    // Queued ahead of the fallback that tb_ready_with sets, so the first poll finds the item
    // unfinished and the second finds it ready.
    standin->queue(tb_list, StandinAnswer::json(tb_item(false, "[]")));
    tb_ready_with({"Show/a.mkv", "Show/b.mkv", "Show/extras/c.srt"}, 6'000);

    const RemoteTorrent torrent = start(ServiceKind::TorBox, request());
    step_polls(1);
    ASSERT_EQ(finish(torrent), DownloadStatus::Complete) << error_text(torrent);

    const fs::path show = folder.path() / "Show";
    // The listed names already begin with the item's name "Show", and that folder is made once:
    // Show/a.mkv, not Show/Show/a.mkv.
    EXPECT_THAT(torrent.files(), ElementsAre(show / "a.mkv", show / "b.mkv", show / "extras" / "c.srt"));
    // c.srt is the third name, index 2, so its bytes are those served as tb2.bin.
    expect_file(show / "extras" / "c.srt", "tb2.bin", 6'000);
    EXPECT_EQ(standin->count(tb_link), 3U);
    EXPECT_EQ(standin->requests_to(tb_link)[0].value("token"), "tok");
    EXPECT_EQ(standin->requests_to(tb_list)[0].value("id"), "42");
    ASSERT_EQ(standin->count(tb_control), 1U);
    // Parsed before it is compared, so the order of the keys and the spacing in the body don't
    // matter.
    const auto removal = nlohmann::json::parse(standin->requests_to(tb_control)[0].body);
    // The id is kept as text, "42", and has to go back as a number: JSON's 42 and "42" are not
    // equal.
    EXPECT_EQ(removal, nlohmann::json({{"torrent_id", 42}, {"operation", "delete"}}));
    EXPECT_TRUE(removal["torrent_id"].is_number());
}

TEST_F(HandOffTest, ALaterRunFollowsTheKeptTransferResumesAndSkipsWhatIsDone) {
    const std::string a = serve("a.bin", 30'000);
    const std::string b = serve("b.bin", 400'000);
    // b.bin stops after 100'000 of its 400'000 bytes, so the first run can't finish it and the
    // stop below is sure to find it half done.
    server->set_route("/files/b.bin", harvel::testing::RouteOptions{
                                          .stall_body = harvel::testing::Stall{.after = 100'000}});
    standin->queue(pm_create, StandinAnswer::json(R"({"status":"success","id":"PM1"})"));
    standin->fallback(pm_list, StandinAnswer::json(pm_transfer("finished", R"(,"folder_id":"F0")")));
    standin->fallback(pm_folder, StandinAnswer::json(
                                     R"({"status":"success","content":[{"name":"a.bin","id":"1","type":"file","size":30000,"link":)" +
                                     quoted(a) + R"(},{"name":"b.bin","id":"2","type":"file","size":400000,"link":)" + quoted(b) + "}]}"));
    standin->fallback(pm_delete, StandinAnswer::json(R"({"status":"success"})"));

    HandOffRequest first_request = request();
    // With one connection the bytes that arrive before the stall are one piece from the start of
    // the file, and the short save interval has them recorded almost as soon as they arrive.
    first_request.options.connections = 1;
    first_request.options.save_every = std::chrono::milliseconds(1);
    const RemoteTorrent first = start(ServiceKind::Premiumize, first_request);
    // a.bin has only 30'000 bytes and can't reach this limit, so the wait ends with b.bin under
    // way and a.bin already done.
    ASSERT_TRUE(until(first, [](const RemoteTorrentState& s) {
        return s.download && engine::Download::snapshot(*s.download).downloaded >= 100'000;
    }));
    first.cancel();
    ASSERT_EQ(finish(first), DownloadStatus::Stopped);
    // A stop the user asked for is not a failure, so no error text is left.
    EXPECT_EQ(error_text(first), "");
    const fs::path big = folder.path() / "Big";
    // The state file beside b.bin is what the second run resumes from; without it the download
    // would begin again.
    ASSERT_TRUE(fs::exists(engine::state_path(big / "b.bin")));
    // Only finished files are listed; the half of b.bin isn't among them.
    EXPECT_THAT(first.files(), ElementsAre(big / "a.bin"));
    EXPECT_EQ(standin->count(pm_delete), 0U);

    // Takes the stall away, or the second run would hang at a limit of its own.
    server->set_route("/files/b.bin", harvel::testing::RouteOptions{});
    HandOffRequest again = first_request;
    // With the transfer's id handed over the second run goes straight to the list. Only one create
    // answer was queued, and it has been used.
    again.transfer = first.transfer_id();
    const RemoteTorrent second = start(ServiceKind::Premiumize, again);
    ASSERT_EQ(finish(second), DownloadStatus::Complete) << error_text(second);

    EXPECT_EQ(standin->count(pm_create), 1U);
    EXPECT_THAT(log_of(second), ::testing::Not(Contains("Sent to Premiumize")));
    // The count covers both runs: a.bin was fetched by the first, and the second found it
    // complete.
    EXPECT_EQ(fetches_of("a.bin"), 1U);
    bool ranged = false;
    for (const auto& record : server->requests()) {
        if (record.head.path() == "/files/b.bin" && record.head.header("Range")) ranged = true;
    }
    EXPECT_TRUE(ranged);
    expect_file(big / "b.bin", "b.bin", 400'000);
    EXPECT_THAT(second.files(), ElementsAre(big / "a.bin", big / "b.bin"));
    // 30'000 + 400'000: the file skipped and the bytes kept from the first run count as well as
    // those fetched now.
    EXPECT_EQ(second.snapshot().downloaded, 430'000U);
}

TEST_F(HandOffTest, AStopWhileTheServiceAnswersNothingEndsAtOnceAndKeepsTheTransfer) {
    standin->queue(tb_create, StandinAnswer::json(tb(R"({"torrent_id":42})")));
    standin->fallback(tb_list, StandinAnswer::stall());
    const RemoteTorrent torrent = start(ServiceKind::TorBox, request());
    // Cancelling only once the request has arrived makes sure the stop meets a request that hangs.
    // The hand clock isn't moved afterwards, so it is the stop and not a time limit that ends the
    // torrent.
    ASSERT_TRUE(standin->wait_for(tb_list, 1));
    torrent.cancel();
    EXPECT_EQ(finish(torrent), DownloadStatus::Stopped);
    EXPECT_EQ(error_text(torrent), "");
    // The id was stored before the list was asked for, so a later run can follow the same
    // transfer.
    EXPECT_EQ(torrent.transfer_id(), "42");
    EXPECT_EQ(torrent.snapshot().status, DownloadStatus::Stopped);
    EXPECT_EQ(standin->count(tb_control), 0U);
}

TEST_F(HandOffTest, AStopDuringTheRemovalDoesNotStopIt) {
    standin->queue(pm_create, StandinAnswer::json(R"({"status":"success","id":"PM1"})"));
    // Finished, but with neither a folder_id nor a file_id: there is nothing to download and the
    // hand-off goes on to the removal at once.
    standin->fallback(pm_list, StandinAnswer::json(pm_transfer("finished", "")));
    standin->queue(pm_delete, StandinAnswer::stall());
    const RemoteTorrent torrent = start(ServiceKind::Premiumize, request());
    ASSERT_TRUE(standin->wait_for(pm_delete, 1));
    // Everything but the removal is done by now, so the stop comes too late to turn the outcome
    // into Stopped.
    torrent.cancel();
    // The removal runs out its own time limit and the torrent still ends well.
    advance_after_wait_of(std::chrono::seconds(60));
    EXPECT_EQ(finish(torrent), DownloadStatus::Complete) << error_text(torrent);
    // Only the start is compared, as the rest is the text of whatever ended the request.
    EXPECT_THAT(log_of(torrent).back(), ::testing::StartsWith("Not removed from Premiumize's list: "));
    // No file was listed: the subfolder is made and is the result.
    EXPECT_TRUE(fs::is_directory(folder.path() / "Big"));
    EXPECT_EQ(torrent.snapshot().path, folder.path() / "Big");
}

TEST_F(HandOffTest, ALinkThatIsNotHttpEndsTheHandOffBeforeAnyDownload) {
    standin->queue(tb_create, StandinAnswer::json(tb(R"({"torrent_id":42})")));
    standin->fallback(tb_list, StandinAnswer::json(tb_item(true, R"([{"id":1,"name":"a.bin","size":3}])")));
    // The item is ready and its name is harmless; the scheme of the link alone makes the hand-off
    // fail.
    standin->fallback(tb_link, StandinAnswer::json(tb(quoted("ftp://127.0.0.1/a.bin"))));
    const RemoteTorrent torrent = start(ServiceKind::TorBox, request());
    EXPECT_EQ(finish(torrent), DownloadStatus::Failed);
    EXPECT_EQ(error_text(torrent), "the service gave a link Harvel can't read");
    // A failed hand-off leaves the transfer with the service and keeps its id, so it can be taken
    // up again.
    EXPECT_EQ(standin->count(tb_control), 0U);
    EXPECT_EQ(torrent.transfer_id(), "42");
}

TEST_F(HandOffTest, AnAccountNotInTheRegistryFailsAtOnceWithoutAServiceName) {
    HandOffRequest made = request();
    made.account = 99;
    const RemoteTorrent torrent = start(ServiceKind::TorBox, made);
    EXPECT_EQ(finish(torrent), DownloadStatus::Failed);
    EXPECT_EQ(error_text(torrent), "sign in again");
    EXPECT_EQ(torrent.state()->with([](const RemoteTorrentState& s) { return s.service; }), "");
    EXPECT_EQ(standin->requests().size(), 0U);
}

TEST_F(HandOffTest, AMegaDebridAccountTakesNoTorrents) {
    // No answers are set up for this service, since the refusal needs none.
    const RemoteTorrent torrent = start(ServiceKind::MegaDebrid, request());
    EXPECT_EQ(finish(torrent), DownloadStatus::Failed);
    EXPECT_EQ(error_text(torrent), "this file host isn't supported");
}

// Each hostile path is listed beside a plain file in a TorBox torrent.
struct HostilePath {
    // The name exactly as TorBox lists it. When it is refused the error's text has to be this same
    // string, unchanged.
    std::string listed;
    std::optional<fs::path> saved;  // inside the folder "Show"; none: refused
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    std::string name;
};

// GoogleTest finds this by the argument's type and prints the short name, which keeps blanks and a
// NUL byte out of the test output.
void PrintTo(const HostilePath& path, std::ostream* out) { *out << path.name; }

class HostilePathTest : public HandOffTest, public ::testing::WithParamInterface<HostilePath> {};

TEST_P(HostilePathTest, StaysInsideTheFolderOrIsRefused) {
    standin->queue(tb_create, StandinAnswer::json(tb(R"({"torrent_id":42})")));
    // The path under test gets id 1 and is served as tb0.bin; ok.bin is tb1.bin.
    tb_ready_with({GetParam().listed, "ok.bin"}, 1'000);
    const RemoteTorrent torrent = start(ServiceKind::TorBox, request());
    const DownloadStatus outcome = finish(torrent);
    // One refused name fails the whole torrent, and its file is never asked for. The return
    // matters: the lines after this block read `saved`, which is empty here.
    if (!GetParam().saved) {
        EXPECT_EQ(outcome, DownloadStatus::Failed);
        const auto error = torrent.state()->with([](const RemoteTorrentState& s) { return s.error; });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, ErrorKind::UnsafeName);
        EXPECT_EQ(error->text, GetParam().listed);
        EXPECT_EQ(fetches_of("tb0.bin"), 0U);
        return;
    }
    ASSERT_EQ(outcome, DownloadStatus::Complete) << error_text(torrent);
    const fs::path show = folder.path() / "Show";
    EXPECT_THAT(torrent.files(), ElementsAre(show / *GetParam().saved, show / "ok.bin"));
    expect_file(show / *GetParam().saved, "tb0.bin", 1'000);
}

// A parent step is refused with either kind of slash. A leading slash is dropped, so "/etc/passwd"
// lands in Show/etc/passwd, and "." steps vanish. The NUL case needs the length 3, as a plain
// literal would end at "a"; its NUL becomes "_". A blank name falls back on the name from the file
// server, tb0.bin.
INSTANTIATE_TEST_SUITE_P(
    Paths, HostilePathTest,
    ::testing::Values(HostilePath{"../x", std::nullopt, "Parent"}, HostilePath{"..\\x", std::nullopt, "ParentBackslash"},
                      HostilePath{"/etc/passwd", fs::path("etc") / "passwd", "Absolute"},
                      HostilePath{"a/./b", fs::path("a") / "b", "Dot"},
                      HostilePath{std::string("a\0b", 3), fs::path("a_b"), "Nul"},
                      HostilePath{"   ", fs::path("tb0.bin"), "BlankTakesTheServersName"}),
    [](const auto& info) { return info.param.name; });

// A single Premiumize file whose target already holds a file.
struct FoundFile {
    // The size the service gives; 0 plays the part of a service that gives none.
    std::uint64_t listed;
    std::string on_disk;
    // Whether the file found counts as the torrent's own, finished one. If not, it belongs to the
    // user and must be left alone.
    bool complete;
    std::string name;
};

void PrintTo(const FoundFile& found, std::ostream* out) { *out << found.name; }

class FoundFileTest : public HandOffTest, public ::testing::WithParamInterface<FoundFile> {};

TEST_P(FoundFileTest, CountsOnlyTheTorrentsOwnFileAndKeepsAnyOther) {
    const std::string link = serve("film.bin", 3'000);
    // Written before the start, so the hand-off finds the target taken.
    const fs::path target = folder.write("Film.mkv", GetParam().on_disk);
    standin->queue(pm_create, StandinAnswer::json(R"({"status":"success","id":"PM1"})"));
    // "seeding" has to count as finished too. A file_id instead of a folder_id leads to the item's
    // details, not to a folder walk.
    standin->fallback(pm_list, StandinAnswer::json(pm_transfer("seeding", R"(,"file_id":"I1")")));
    // The item's "name" decides the file's name and "path" is left aside, so the target is
    // Film.mkv. A single file goes straight into the folder, without a subfolder "Big".
    standin->fallback(pm_item, StandinAnswer::json(R"({"status":"success","name":"Film.mkv","path":"x/y.mkv","size":)" +
                                                   std::to_string(GetParam().listed) + R"(,"link":)" + quoted(link) + "}"));
    // The service refuses the removal. That is only logged, with the service's own message, and
    // the torrent is still complete.
    standin->fallback(pm_delete, StandinAnswer::json(R"({"status":"error","message":"busy"})"));

    const RemoteTorrent torrent = start(ServiceKind::Premiumize, request());
    ASSERT_EQ(finish(torrent), DownloadStatus::Complete) << error_text(torrent);
    // Holds in all four cases: the file found is never written over.
    EXPECT_EQ(read_all(target), GetParam().on_disk);
    EXPECT_EQ(standin->requests_to(pm_item).at(0).value("id"), "I1");
    EXPECT_EQ(log_of(torrent).back(), "Not removed from Premiumize's list: busy");
    // The listed size counts as downloaded although nothing was fetched, 3'000 bytes in one case
    // and 0 in the other.
    if (GetParam().complete) {
        EXPECT_EQ(fetches_of("film.bin"), 0U);
        EXPECT_THAT(torrent.files(), ElementsAre(target));
        EXPECT_EQ(torrent.snapshot().path, target);
        EXPECT_EQ(torrent.snapshot().downloaded, GetParam().listed);
        return;
    }
    const auto files = torrent.files();
    ASSERT_EQ(files.size(), 1U);
    EXPECT_NE(files[0], target);
    EXPECT_EQ(files[0].parent_path(), folder.path());
    expect_file(files[0], "film.bin", 3'000);
    EXPECT_EQ(torrent.snapshot().path, files[0]);
    // Records where the file was meant to go and where it went. A later run needs this pair,
    // because the name alone would lead it to the user's file again.
    EXPECT_THAT(torrent.placed(), ElementsAre(PlacedFile{target, files[0]}));

    // A later run of the row, its record handed over, finds the numbered
    // file again: nothing fetched, no further number.
    const std::size_t fetched = fetches_of("film.bin");
    HandOffRequest again = request();
    again.transfer = torrent.transfer_id();
    again.placed = torrent.placed();
    const RemoteTorrent second = start(ServiceKind::Premiumize, again);
    ASSERT_EQ(finish(second), DownloadStatus::Complete) << error_text(second);
    EXPECT_EQ(fetches_of("film.bin"), fetched);
    EXPECT_THAT(second.files(), ElementsAre(files[0]));
    // Two entries in the folder: the file found and the numbered one. A third would be a second
    // copy or a leftover of the download.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
    EXPECT_EQ(read_all(target), GetParam().on_disk);
}

// A file counts as the torrent's when its length is the listed one: 3'000 against 3'000, or 0
// against an empty file. The 16 bytes of notes against 0 and the 5 bytes of "short" against 3'000
// don't match, so a numbered file is made. A listed 0 must not be read as "any length will do", or
// the notes would pass for the film.
INSTANTIATE_TEST_SUITE_P(Found, FoundFileTest,
                         ::testing::Values(FoundFile{3'000, file_bytes("film.bin", 3'000), true, "ListedSize"},
                                           FoundFile{0, "", true, "EmptyForNoSize"},
                                           FoundFile{0, "the user's notes", false, "UsersFileForNoSize"},
                                           FoundFile{3'000, "short", false, "OtherLength"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace harvel::debrid::test
