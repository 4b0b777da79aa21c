// Gallery jobs against nginx on loopback: Debian's gallery-dl saving a
// direct link, and, since no Debian gallery-dl lists files, a stand-in
// script that speaks the listing lines (a test of our reader, not of
// gallery-dl) so the program fetches the listed files itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/async/runtime.h"
#include "testing/nginx_server.h"
#include "testing/process_end.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"
#include "tools/gallery/gallery_folder.h"
#include "tools/gallery/gallery_job.h"
#include "tools/gallery/gallery_probe.h"
#include "tools/gallery/tests/gallery_test_support.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace gallery_test;

// One nginx and one folder of pictures serve the whole suite, while out_ and bin_ are fresh for
// each test, so files, scripts and marker files left by one test cannot be counted in the next.
class GalleryJobs : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        testing::adopt_orphans();
        fs::create_directories(root_.path() / "pics");
        for (const char* name : {"a.jpg", "p1.jpg", "p2.jpg", "p3.jpg"}) {
            // Each picture starts with its own name, so comparing contents also catches a picture
            // saved under another one's name.
            root_.write(std::string("pics/") + name, std::string(name) + std::string(3000, 'x'));
        }
        root_.write("pics/page.html", "<html><body><p>no pictures</p></body></html>");
        auto started = testing::NginxServer::start(root_.path());
        ASSERT_TRUE(started) << started.error();
        // Ownership passes to the raw pointer here and ends in TearDownTestSuite. If the start
        // failed, the ASSERT has already returned, nginx_ is still null and the delete does
        // nothing.
        nginx_ = started->release();
    }
    static void TearDownTestSuite() { delete nginx_; }

    GalleryRequest request(Installed program, const std::string& page, const fs::path& folder) const {
        return gallery_request(std::move(program), page, folder, out_.path());
    }

    // A stand-in of a listing gallery-dl: the listing run prints the lines
    // (after `listing_extra`), the download run reports the files present.
    Installed lister(const std::string& listing_extra = "") const {
        const std::string base = nginx_->http_url("/pics/");
        const std::string marks = out_.path().string();
        // The script learns its mode from the arguments: --print means the listing run. That run
        // writes the shell's process id, then four lines the reader must drop (an ftp address, a
        // path in another folder, a path that climbs out through "..", a line without a tab) and
        // then p1 to p3. The other run leaves the second-run mark and prints each picture found on
        // disk with "# " in front, the form for a file already there. The raw strings keep \t and
        // \n for the shell's printf to turn into characters.
        const std::string body = R"(dir=""; listing=0; prev=""
for a in "$@"; do
  [ "$prev" = "--directory" ] && dir="$a"
  [ "$a" = "--print" ] && listing=1
  prev="$a"
done
if [ "$listing" = 1 ]; then
  echo $$ > ')" + marks + R"(/listing.pid'
)" + listing_extra + R"(
  printf 'QRVG ftp://127.0.0.1/x.jpg\t%s/x.jpg\n' "$dir"
  printf 'QRVG )" + base + R"(a.jpg\t)" + marks + R"(/outside.jpg\n'
  printf 'QRVG )" + base + R"(a.jpg\t%s/../escape.jpg\n' "$dir"
  printf 'QRVG )" + base + R"(a.jpg %s/notab.jpg\n' "$dir"
  for n in 1 2 3; do printf 'QRVG )" + base + R"(p%s.jpg\t%s/p%s.jpg\n' $n "$dir" $n; done
  exit 0
fi
touch ')" + marks + R"(/second-run'
for n in 1 2 3; do [ -e "$dir/p$n.jpg" ] && echo "# $dir/p$n.jpg"; done
exit 0)";
        // 1.32.0 is the lowest version for which gallery_dl_features turns listing on.
        return {"1.32.0", write_script(bin_.path() / "gallery-dl", body)};
    }

    static inline testing::TempFolder root_;
    static inline testing::NginxServer* nginx_ = nullptr;
    testing::TempFolder out_;
    testing::TempFolder bin_;
};

TEST_F(GalleryJobs, DirectLinkSavedIntoTheGalleryFolder) {
    const std::string page = nginx_->http_url("/pics/a.jpg");
    const fs::path folder = out_.path() / gallery_folder_name(engine::Url::parse(page).value());
    // The port is left out of the name, and so is the file: only the first path segment, "pics",
    // follows the host.
    EXPECT_EQ(folder.filename(), "127.0.0.1 - pics");
    auto job = start_gallery_job(request(system_gallery_dl, page, folder));
    ASSERT_TRUE(job) << job.error().text();
    EXPECT_TRUE(job->gallery_dl_downloads());
    const auto end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << job_log(end);
    EXPECT_EQ(std::get<VideoDone>(end.state).file, folder);
    const auto files = job->files();
    ASSERT_EQ(files.size(), 1U) << job_log(end);
    EXPECT_EQ(files[0].parent_path(), folder);
    EXPECT_EQ(testing::read_file(files[0]), testing::read_file(root_.path() / "pics/a.jpg"));
    // With a single file saved, the job's byte count must equal that file's size on disk.
    EXPECT_EQ(end.downloaded, fs::file_size(files[0]));
    EXPECT_NE(job_log(end).find("gallery-dl saved 1 file (0 already there)"), std::string::npos)
        << job_log(end);

    // The same page and folder once more: the file is on disk now, so it has to move from the
    // saved count to the other one.
    auto again = start_gallery_job(request(system_gallery_dl, page, folder));
    ASSERT_TRUE(again);
    const auto second = wait_for_end(*again);
    EXPECT_NE(job_log(second).find("gallery-dl saved 0 files (1 already there)"), std::string::npos)
        << job_log(second);
}

// A folder given relative to the working folder, as `gallery-get -o` takes
// it, saves and counts its file as an absolute one does.
TEST_F(GalleryJobs, ARelativeFolderSavesAndCountsItsFiles) {
    const std::string page = nginx_->http_url("/pics/a.jpg");
    const fs::path before = fs::current_path();
    fs::current_path(out_.path());
    // The working folder belongs to the whole process. The destructor puts it back even when a
    // failed ASSERT returns early, so later tests don't run inside this test's temporary folder.
    struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
    } back{before};
    // The second folder checks that dot segments, the trailing one included, are gone from the
    // reported path: "./dotted/./dir/." has to come back as dotted/dir below the working folder.
    // gallery_path_inside accepts nothing below a relative folder and no path with a "." segment.
    const std::pair<fs::path, fs::path> cases[] = {{"rel/dir", "rel/dir"}, {"./dotted/./dir/.", "dotted/dir"}};
    for (const auto& [relative, saved_in] : cases) {
        auto job = start_gallery_job(request(system_gallery_dl, page, relative));
        ASSERT_TRUE(job) << job.error().text();
        const auto end = wait_for_end(*job);
        ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << relative << "\n" << job_log(end);
        EXPECT_EQ(std::get<VideoDone>(end.state).file, out_.path() / saved_in) << relative;
        ASSERT_EQ(job->files().size(), 1U) << relative << "\n" << job_log(end);
        EXPECT_EQ(end.downloaded, fs::file_size(job->files()[0])) << relative;
        EXPECT_NE(job_log(end).find("gallery-dl saved 1 file (0 already there)"), std::string::npos)
            << relative << "\n"
            << job_log(end);
    }
}

// The probe has three outcomes: true, false and an error. A page without pictures is a proper
// answer, false, while a program that breaks must not be mistaken for one that doesn't support the
// address.
TEST_F(GalleryJobs, ProbeTellsUnsupportedFromFailure) {
    const auto direct = gallery_dl_supports(system_gallery_dl, nginx_->http_url("/pics/a.jpg"), direct_network());
    ASSERT_TRUE(direct) << direct.error().text();
    EXPECT_TRUE(*direct);
    const auto page = gallery_dl_supports(system_gallery_dl, nginx_->http_url("/pics/page.html"), direct_network());
    ASSERT_TRUE(page) << page.error().text();
    EXPECT_FALSE(*page);
    // The script's own complaint on stderr has to reach the caller inside the error text.
    const Installed broken{"1.30.0", write_script(bin_.path() / "broken", "echo 'ERROR: disk on fire' >&2; exit 3")};
    const auto failed = gallery_dl_supports(broken, nginx_->http_url("/pics/a.jpg"), direct_network());
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().text().find("disk on fire"), std::string::npos) << failed.error().text();
}

TEST_F(GalleryJobs, FailureWithoutFilesIsAnError) {
    // 1.30.0 is above the floor but below 1.32.0, so the listing feature is off and the script
    // stands in for the download run alone.
    const Installed broken{"1.30.0", write_script(bin_.path() / "broken", "echo 'ERROR: HTTP 500' >&2; exit 4")};
    auto job = start_gallery_job(request(broken, nginx_->http_url("/pics/a.jpg"), out_.path() / "g"));
    ASSERT_TRUE(job);
    const auto end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoFailed>(end.state)) << job_log(end);
    EXPECT_NE(std::get<VideoFailed>(end.state).text.find("HTTP 500"), std::string::npos);
}

TEST_F(GalleryJobs, FailureAfterSomeFilesStillCompletes) {
    const fs::path folder = out_.path() / "g";
    // The script prints a path and never creates the file. That printed line is what separates
    // this from the failure without files above: the exit code and the error are the same, yet the
    // job ends as done and the error moves to the log.
    const Installed partial{"1.30.0", write_script(bin_.path() / "partial", "echo '" + (folder / "one.jpg").string() +
                                                                               "'; echo 'ERROR: HTTP 500' >&2; exit 4")};
    auto job = start_gallery_job(request(partial, nginx_->http_url("/pics/a.jpg"), folder));
    ASSERT_TRUE(job);
    const auto end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << job_log(end);
    EXPECT_NE(job_log(end).find("Some files failed: gallery-dl failed: HTTP 500"), std::string::npos)
        << job_log(end);
}

TEST_F(GalleryJobs, ThroughTheAdaptersRelayAndThroughAProxy) {
    const std::string page = nginx_->http_url("/pics/a.jpg");
    const std::string picture = testing::read_file(root_.path() / "pics/a.jpg");
    // Empty when the picture arrived whole.
    const auto saved = [&](GalleryRequest asked) {
        auto job = start_gallery_job(std::move(asked));
        if (!job) return "not started: " + job.error().text();
        const VideoStatus end = wait_for_end(*job);
        if (!std::holds_alternative<VideoDone>(end.state)) return job_log(end);
        const auto files = job->files();
        // Exactly one file with the same bytes is required, so a cut-off transfer or an extra file
        // counts as a failure. The log goes back as text for EXPECT_EQ to show.
        const bool whole = files.size() == 1 && testing::read_file(files[0]) == picture;
        return whole ? std::string() : "not the picture: " + job_log(end);
    };

    // The relay asks for the network at each of its connections.
    auto asked_relay = std::make_shared<std::atomic<int>>(0);
    const engine::AdapterBinding loopback = engine::AdapterBinding::bound(
        engine::BoundAdapter{.label = "lo", .name = "lo", .index = 1, .ipv4 = asio::ip::make_address_v4("127.0.0.1")});
    auto relayed = request(system_gallery_dl, page, out_.path() / "relayed");
    // The lambda holds its own copy of the shared pointer, and the counter is atomic, so counting
    // stays valid if the relay calls from another thread or after this scope has ended.
    relayed.network = {.binding = loopback, .proxy = {}, .relay_source = [loopback, asked_relay] {
                           ++*asked_relay;
                           return relay::ToolNetwork{.binding = loopback, .dns = {}};
                       }};
    EXPECT_EQ(saved(std::move(relayed)), "") << "through the relay";
    // The picture alone proves nothing about the route, since nginx on loopback can also be
    // reached directly. Only a count above zero shows that the relay was used.
    EXPECT_NE(asked_relay->load(), 0);

    auto proxy = testing::TinyProxy::start();
    ASSERT_TRUE(proxy) << proxy.error();
    auto proxied = request(system_gallery_dl, page, out_.path() / "proxied");
    proxied.network = {
        .binding = engine::AdapterBinding::none(),
        .proxy = {.mode = engine::ProxyChoice::Manual{.address = (*proxy)->address(), .http = true, .https = true},
                  .login = std::nullopt},
        .relay_source = nullptr};
    EXPECT_EQ(saved(std::move(proxied)), "") << "through tinyproxy";
    // The same proof for the proxy: its log has to name the picture, because a direct download
    // would have saved identical bytes.
    EXPECT_NE((*proxy)->log().find("/pics/a.jpg"), std::string::npos) << (*proxy)->log();
}

TEST_F(GalleryJobs, ListedFilesFetchedByTheProgramAndOutsidePathsIgnored) {
    auto runtime = std::make_shared<engine::Runtime>(2);
    const fs::path folder = out_.path() / "listed";
    auto asked = request(lister(), nginx_->http_url("/pics/album"), folder);
    // The options and the runtime are set only in the tests where the program itself fetches the
    // listed files.
    asked.options = engine::DownloadOptions::defaults();
    asked.runtime = runtime;
    std::vector<fs::path> hooked;
    std::mutex hook_mutex;
    // The hook captures the list and the mutex by reference. Both are declared before the job and
    // so are destroyed after it. The mutex keeps the list whole should files finish on different
    // threads.
    asked.file_hook = [&](const fs::path& path) {
        std::lock_guard lock(hook_mutex);
        hooked.push_back(path);
    };
    auto job = start_gallery_job(std::move(asked));
    ASSERT_TRUE(job) << job.error().text();
    // False here because the job starts with the listing phase, where the program downloads; after
    // the end it is true, since gallery-dl's own run came last.
    EXPECT_FALSE(job->gallery_dl_downloads());
    const auto end = wait_for_end(*job);
    const std::string log = job_log(end);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << log;
    for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg"}) {
        EXPECT_EQ(testing::read_file(folder / name), testing::read_file(root_.path() / "pics" / name)) << name;
    }
    EXPECT_NE(log.find("gallery-dl listed 3 files (0 already there)"), std::string::npos) << log;
    // The second run prints p1 to p3 with "# ", yet both of gallery-dl's counts stay at 0: files
    // the program has just saved are not counted again as already there.
    EXPECT_NE(log.find("Harvel saved 3 files, gallery-dl 0 (0 already there)"), std::string::npos) << log;
    const std::string outside_line = "gallery-dl named a file outside the gallery's folder: ";
    EXPECT_NE(log.find(outside_line), std::string::npos) << log;
    // Two listed paths lie outside, outside.jpg and escape.jpg, but the first and the last match
    // must be the same place in the log, which means the line was written once.
    EXPECT_EQ(log.find(outside_line), log.rfind(outside_line)) << log;
    // "listed/../escape.jpg" would land directly in out_, beside outside.jpg. The other two would
    // lie inside the gallery's folder, and are missing because of their ftp address and their
    // missing tab.
    for (const char* absent : {"outside.jpg", "escape.jpg", "listed/x.jpg", "listed/notab.jpg"}) {
        EXPECT_FALSE(fs::exists(out_.path() / absent)) << absent;
    }
    EXPECT_TRUE(job->gallery_dl_downloads());
    std::lock_guard lock(hook_mutex);
    // One call for each file the program saved, and none for the dropped lines.
    EXPECT_EQ(hooked.size(), 3U);

    // Everything is there now: nothing for the program, gallery-dl skips all.
    auto again_asked = request(lister(), nginx_->http_url("/pics/album"), folder);
    again_asked.options = engine::DownloadOptions::defaults();
    again_asked.runtime = runtime;
    auto again = start_gallery_job(std::move(again_asked));
    ASSERT_TRUE(again);
    const std::string second = job_log(wait_for_end(*again));
    EXPECT_NE(second.find("gallery-dl listed 3 files (3 already there)"), std::string::npos) << second;
    // When the program fetched nothing, the closing line has no count for Harvel, and the three "#
    // " lines now do count as already there.
    EXPECT_NE(second.find("gallery-dl saved 0 files (3 already there)"), std::string::npos) << second;
}

TEST_F(GalleryJobs, StopDuringListingEndsWithoutTheSecondRun) {
    auto runtime = std::make_shared<engine::Runtime>(1);
    // The sleep comes after the process id is written and before any line is printed, so the job
    // is certain to be still listing when it is stopped.
    auto asked = request(lister("  sleep 60"), nginx_->http_url("/pics/album"), out_.path() / "stopped");
    asked.options = engine::DownloadOptions::defaults();
    asked.runtime = runtime;
    auto job = start_gallery_job(std::move(asked));
    ASSERT_TRUE(job);
    const fs::path pid_file = out_.path() / "listing.pid";
    // The deadline keeps a script that never starts from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(pid_file) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    // The shell creates the file before echo fills it, so it can exist while still empty, and stoi
    // throws on an empty text. The pause gives the number time to arrive.
    std::this_thread::sleep_for(100ms);
    const pid_t pid = std::stoi(testing::read_file(pid_file));
    job->stop();
    // No waiting here: the state must already be cancelled when stop() returns.
    EXPECT_TRUE(std::holds_alternative<VideoCancelled>(job->snapshot().state));
    EXPECT_TRUE(testing::processes_gone(pid));
    // Half a second lets a late change show itself: the cancelled state must not be overwritten,
    // and the mark of the download run must not appear.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(std::holds_alternative<VideoCancelled>(job->snapshot().state));
    EXPECT_FALSE(fs::exists(out_.path() / "second-run"));
}

}  // namespace
}  // namespace harvel::tools
