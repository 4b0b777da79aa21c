// What the hand-off decides without a service: the local path of each
// listed file, each service's word on its transfer, the progress line,
// and the whole hand-off shown as one engine snapshot.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "debrid/hand_off.h"
#include "debrid/remote_torrent.h"
#include "debrid/services/alldebrid/records.h"
#include "debrid/services/premiumize/records.h"
#include "debrid/services/realdebrid/records.h"
#include "debrid/torrent_paths.h"
#include "engine/naming/sanitize.h"
#include "engine/web/site_error.h"

namespace harvel::debrid {
namespace {

namespace fs = std::filesystem;

// Backslashes separate parts just as slashes do, and each part is trimmed before it is judged.
// Empty parts and "." are dropped, but a single ".." refuses the whole path, even with spaces
// around it, since it could lead out of the download folder. A path with no parts left gives none.
TEST(TorrentPaths, SafeRelativePathsKeepOnlyPlainSafeNames) {
    // The text with a NUL needs its length of 3, or the string would end after "a". Where a part
    // has to be cleaned, the expected name comes from sanitize_file_name itself, so this test
    // doesn't repeat that function's rules.
    const std::pair<std::string, std::optional<fs::path>> cases[] = {
        {"/Show/./Season 1/e01.mkv", fs::path("Show") / "Season 1" / "e01.mkv"},
        {"a/../b", std::nullopt},
        {"//", std::nullopt},
        {"", std::nullopt},
        {"  ..  /x", std::nullopt},
        {"a\\b", fs::path("a") / "b"},
        {" a / b ", fs::path("a") / "b"},
        {std::string("a\0b", 3), fs::path(engine::sanitize_file_name(std::string("a\0b", 3)))},
        {"x:y/z", fs::path(engine::sanitize_file_name("x:y")) / "z"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(safe_relative_path(text), expected) << text;
}

// With several files the leading separators go, then the first folder if it equals the transfer's
// trimmed name: "Show/sub/b.srt" in " Show " becomes "sub/b.srt". Another folder stays, and so
// does a path that is nothing but the name. With a single file only the part after the last
// separator is kept, so "dir/" leaves an empty path.
TEST(TorrentPaths, AFilesPathDropsLeadingSeparatorsAndTheTransfersFolder) {
    // The entries are blank because only their number matters here: one file or several.
    const std::vector<RemoteFile> one{{}};
    const std::vector<RemoteFile> two{{}, {}};
    struct Case {
        std::string path;
        const std::vector<RemoteFile>* files;
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"/Show/a.mkv", &two, "Show", "a.mkv"},
        {"Show/sub/b.srt", &two, " Show ", "sub/b.srt"},
        {"Show\\sub\\b.srt", &two, "Show", "sub\\b.srt"},
        {"Other/b.srt", &two, "Show", "Other/b.srt"},
        {"b.srt", &two, "b.srt", "b.srt"},
        {"//Show/Film.mkv", &one, "Show", "Film.mkv"},
        {"dir\\Film.mkv", &one, "", "Film.mkv"},
        {"dir/", &one, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(torrent_file_path(c.path, *c.files, c.name), c.expected) << c.path;
}

// An empty file path switches the destination from an exact file to the folder. That serves files
// whose path is unknown, such as Real-Debrid's links that can't be matched to names.
TEST(TorrentPaths, AnEmptyFileDownloadsIntoTheFolderUnderTheServersName) {
    const auto url = engine::Url::parse("https://dl.test/a").value();
    const auto exact = file_download_request(url, "/d/a.bin", "/d");
    // std::get throws if the destination holds the other alternative, so this line checks the
    // choice as well as the path.
    EXPECT_EQ(std::get<engine::Destination::ExactFile>(exact.destination.where).path, "/d/a.bin");
    const auto named = file_download_request(url, "", "/d");
    EXPECT_EQ(std::get<engine::Destination::Folder>(named.destination.where).path, "/d");
    EXPECT_TRUE(named.headers.empty());
}

// The status word alone picks the step. Underscores become spaces in the label, and the service's
// percentage becomes a fraction: 37.5 gives 0.375. The failures keep different kinds, since a dead
// torrent, a refused file and a fault of the service mean different things to the user.
TEST(TransferSteps, RealDebridsStatusDecidesTheStep) {
    using realdebrid::RdFile;
    using realdebrid::RdInfo;
    EXPECT_EQ(realdebrid_info_step(RdInfo{"T", "magnet_conversion", 0, {}, {}}),
              TransferStep(InProgress{"magnet conversion", 0.0F}));
    EXPECT_EQ(realdebrid_info_step(RdInfo{"T", "downloading", 37.5, {}, {}}),
              TransferStep(InProgress{"downloading", 0.375F}));
    EXPECT_EQ(realdebrid_info_step(RdInfo{"T", "dead", 0, {}, {}}),
              TransferStep(TransferFailed{error_of(ErrorKind::TorrentUnavailable)}));
    EXPECT_EQ(realdebrid_info_step(RdInfo{"T", "magnet_error", 0, {}, {}}),
              TransferStep(TransferFailed{error_of(ErrorKind::TorrentUnavailable)}));
    EXPECT_EQ(realdebrid_info_step(RdInfo{"T", "virus", 0, {}, {}}),
              TransferStep(TransferFailed{error_of(ErrorKind::FileRefused)}));
    EXPECT_EQ(realdebrid_info_step(RdInfo{"T", "error", 0, {}, {}}),
              TransferStep(TransferFailed{error_of(ErrorKind::ServiceDown)}));

    // The last number marks a file as selected. Links exist for selected files only and come in
    // the same order, so "/n" is skipped and L2 belongs to "/b".
    const std::vector<RdFile> files{{"/a", 1, 1}, {"/n", 2, 0}, {"/b", 3, 1}};
    EXPECT_EQ(realdebrid_info_step(RdInfo{"T", "downloaded", 100, files, {"L1", "L2"}}),
              TransferStep(TorrentReady{"T", {{"/a", "L1", 1}, {"/b", "L2", 3}}}));
    // Three links for two selected files can't be paired. The links are still handed on, with an
    // empty path and size 0, so that no file is saved under another one's name.
    EXPECT_EQ(realdebrid_info_step(RdInfo{"T", "downloaded", 100, files, {"L1", "L2", "L3"}}),
              TransferStep(TorrentReady{"T", {{"", "L1", 0}, {"", "L2", 0}, {"", "L3", 0}}}));
}

// The numeric code decides and the text only labels. Codes 11 and 15 have a failure kind of their
// own and ignore the text "x", while 5 and 7 pass the service's text on, or "error 7" when it is
// empty.
TEST(TransferSteps, AllDebridsStatusCodeDecidesTheStep) {
    using alldebrid::Status;
    // With a total size of 0 there is no fraction, which also avoids a division by zero. The next
    // check has 50 of 200 bytes, so 0.25.
    EXPECT_EQ(alldebrid_magnet_step(Status{"T", 0, "Downloading", 2, 0}),
              TransferState(InProgress{"downloading", std::nullopt}));
    EXPECT_EQ(alldebrid_magnet_step(Status{"T", 200, "Downloading", 1, 50}),
              TransferState(InProgress{"downloading", 0.25F}));
    EXPECT_EQ(alldebrid_magnet_step(Status{"T", 200, "Ready", 4, 200}), TransferState(Ready{}));
    EXPECT_EQ(alldebrid_magnet_step(Status{"T", 0, "", 7, 0}), TransferState(TransferFailed{other_error("error 7")}));
    EXPECT_EQ(alldebrid_magnet_step(Status{"T", 0, "Upload fail", 5, 0}),
              TransferState(TransferFailed{other_error("Upload fail")}));
    EXPECT_EQ(alldebrid_magnet_step(Status{"T", 0, "x", 11, 0}),
              TransferState(TransferFailed{error_of(ErrorKind::FileUnavailable)}));
    EXPECT_EQ(alldebrid_magnet_step(Status{"T", 0, "x", 15, 0}),
              TransferState(TransferFailed{error_of(ErrorKind::TorrentUnavailable)}));
}

// Statuses are matched by exact case: "Finished" is not "finished" and stays in progress under its
// own spelling. A failure shows the service's message, or the status word when the message is
// absent or empty.
TEST(TransferSteps, PremiumizesStatusDecidesTheStep) {
    // Sets just the three fields that the step depends on in these cases; the id and name are
    // fixed and the last two fields stay empty.
    auto step = [](std::string status, std::optional<std::string> message, std::optional<double> progress) {
        return premiumize_transfer_step(premiumize::PmTransfer{"1", "T", std::move(status), progress, std::move(message), {}, {}});
    };
    EXPECT_EQ(step("seeding", {}, {}), TransferState(Ready{}));
    EXPECT_EQ(step("finished", {}, {}), TransferState(Ready{}));
    EXPECT_EQ(step("error", "disk full", {}), TransferState(TransferFailed{other_error("disk full")}));
    EXPECT_EQ(step("timeout", {}, {}), TransferState(TransferFailed{other_error("timeout")}));
    EXPECT_EQ(step("banned", "", {}), TransferState(TransferFailed{other_error("banned")}));
    EXPECT_EQ(step("Finished", {}, 0.5), TransferState(InProgress{"Finished", 0.5F}));
    // An absent progress stays absent and doesn't become 0, so the progress line can leave the
    // percentage out.
    EXPECT_EQ(step("queued", {}, {}), TransferState(InProgress{"queued", std::nullopt}));
}

// The fraction is clamped to 0 to 1 and rounded down to tens, so 0.39 still shows 30%. The line
// therefore changes at most about ten times while the progress rises. 0.7F is stored slightly
// below 0.7, and rounding down at a higher precision would show 60%; its row holds the result at
// 70%.
TEST(TransferSteps, TheProgressLineShowsWholeTensOfTheClampedFraction) {
    const std::pair<std::optional<float>, std::string> cases[] = {
        {0.37F, "S is downloading the torrent: downloading, 30%"},
        {0.39F, "S is downloading the torrent: downloading, 30%"},
        {0.41F, "S is downloading the torrent: downloading, 40%"},
        {0.7F, "S is downloading the torrent: downloading, 70%"},
        {1.3F, "S is downloading the torrent: downloading, 100%"},
        {-0.2F, "S is downloading the torrent: downloading, 0%"},
        {std::nullopt, "S is downloading the torrent: downloading"},
    };
    for (const auto& [fraction, line] : cases) EXPECT_EQ(service_progress_line("S", InProgress{"downloading", fraction}), line);
}

// googletest makes a new fixture for each test, so each one starts from a default state and
// changes only the fields it needs.
class RemoteSnapshotTest : public ::testing::Test {
  protected:
    engine::Url link = engine::Url::parse("magnet:?xt=urn:btih:abc").value();
    RemoteTorrentState state;
};

// Passing no running file stands for the time before the first download begins. The size is then
// unknown, not 0, and there is no segment to draw.
TEST_F(RemoteSnapshotTest, AtTheStartItIsAnEmptyStartingDownloadOfTheLink) {
    const auto snapshot = remote_snapshot(state, link, std::nullopt);
    EXPECT_EQ(snapshot.status, engine::DownloadStatus::Starting);
    EXPECT_EQ(snapshot.downloaded, 0U);
    EXPECT_EQ(snapshot.size, std::nullopt);
    EXPECT_TRUE(snapshot.segments.empty());
    EXPECT_EQ(snapshot.url, link);
    EXPECT_FALSE(snapshot.error);
}

// The downloaded bytes are the finished files' 1000 plus the running file's 500. The size is the
// whole transfer's 3000, not the file's 2000, or the progress would jump with each new file.
TEST_F(RemoteSnapshotTest, ARunningFileAddsToTheDoneBytesAndItsLinesFollowTheHandOffs) {
    state.done_bytes = 1000;
    state.size = 3000;
    state.log = {{std::chrono::system_clock::now(), "Sent to S"}, {std::chrono::system_clock::now(), "S has it"}};
    engine::DownloadSnapshot running;
    running.downloaded = 500;
    running.size = 2000;
    running.status = engine::DownloadStatus::Downloading;
    running.log = {{7, std::chrono::system_clock::now(), "connected"}};
    running.connections = {engine::ConnectionInfo{.id = 0, .state = {}, .bytes = 500, .speed = 40}};
    const auto snapshot = remote_snapshot(state, link, running);
    EXPECT_EQ(snapshot.downloaded, 1500U);
    EXPECT_EQ(snapshot.size, 3000U);
    EXPECT_EQ(snapshot.status, engine::DownloadStatus::Downloading);
    // Several files are shown as one segment over the whole transfer, from 0 to 3000 with its
    // cursor at the 1500 bytes done. The size is asserted first because the checks below index the
    // list.
    ASSERT_EQ(snapshot.segments.size(), 1U);
    EXPECT_EQ(snapshot.segments[0].start, 0U);
    EXPECT_EQ(snapshot.segments[0].cursor, 1500U);
    EXPECT_EQ(snapshot.segments[0].end, 3000U);
    EXPECT_EQ(snapshot.connections.size(), 1U);
    // The times come from the system clock, so only numbers and texts are compared.
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    for (const auto& line : snapshot.log) lines.emplace_back(line.number, line.text);
    EXPECT_THAT(lines, ::testing::ElementsAre(std::pair<std::uint64_t, std::string>{1, "Sent to S"},
                                              std::pair<std::uint64_t, std::string>{2, "S has it"},
                                              std::pair<std::uint64_t, std::string>{3, "connected"}));
}

// With no running file, the outcome in the state gives the snapshot its status. The failure
// arrives in two forms: as text for display and as a typed error that still holds the service's
// name and the original fault.
TEST_F(RemoteSnapshotTest, AFailureIsTheServicesSiteErrorWithItsMessage) {
    state.service = "TorBox";
    state.outcome = engine::DownloadStatus::Failed;
    state.error = error_of(ErrorKind::LimitReached);
    state.message = state.error->display_text();
    const auto snapshot = remote_snapshot(state, link, std::nullopt);
    EXPECT_EQ(snapshot.status, engine::DownloadStatus::Failed);
    EXPECT_EQ(snapshot.error_text, "the limit for this file host is used up for now");
    ASSERT_TRUE(snapshot.error);
    // get gives a null pointer when the error is of another kind, so it is checked before use.
    const auto* site = snapshot.error->get<engine::DownloadError::Site>();
    ASSERT_NE(site, nullptr);
    // std::get throws if the reason is another alternative, which fails the test as well.
    const auto& service = std::get<engine::SiteError::Service>(site->error.reason);
    EXPECT_EQ(service.service, "TorBox");
    EXPECT_EQ(service.fault, error_of(ErrorKind::LimitReached));
}

}  // namespace
}  // namespace harvel::debrid
