// `video-info`, `video-get`, `playlist-info` and `playlist-get` as a user
// runs them: the built harvel-cli with a data folder of its own, Debian's
// yt-dlp and ffmpeg found on PATH as the system's, against media on nginx
// (and, where a test needs a refusal, the loopback server). A stand-in
// yt-dlp on PATH writes down its process id and runs the real one, so a
// test can tell that none is left.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/tests/cli_rig.h"
#include "testing/child_process.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/process_end.h"
#include "testing/program_output.h"
#include "testing/pty_process.h"
#include "testing/temp_folder.h"
#include "tools/tests/video_pages.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A safety net for a program that hangs, not a measure of speed.
constexpr auto command_limit = std::chrono::minutes(3);

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

using rig::lines_of;
using rig::sha256_of;

// What ffprobe says of a file: "format=NAME" and one "codec_type=KIND" a stream.
std::string probe(const fs::path& file) {
    const auto out = testing::program_output({"ffprobe", "-v", "error", "-show_entries", "format=format_name:stream=codec_type",
                                              "-of", "default=noprint_wrappers=1", file.string()},
                                             std::chrono::seconds(60));
    // If ffprobe could not be run the text is empty, so the caller's search for a format or stream
    // fails as an ordinary expectation.
    return out ? out->output : std::string();
}

// Builds an RSS feed whose nth item has the guid item-n and lasts n * 10 seconds, so item 5 is 50
// seconds long; the playlist tests rely on that. Names and addresses go in unescaped, so they must
// not hold characters such as & or < that XML reserves.
std::string feed_text(const std::string& title, const std::vector<std::pair<std::string, std::string>>& items) {
    std::string text =
        "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\">"
        "<channel><title>" + title + "</title><link>http://127.0.0.1/</link>";
    int number = 0;
    for (const auto& [name, address] : items) {
        ++number;
        text += "<item><title>" + name + "</title><link>" + address + "</link><enclosure url=\"" + address +
                "\" type=\"video/mp4\" length=\"1\"/><guid>item-" + std::to_string(number) +
                "</guid><itunes:duration>" + std::to_string(number * 10) + "</itunes:duration></item>";
    }
    return text + "</channel></rss>";
}

// The folders are members, and gtest makes a new fixture object for each test, so names like
// clip.mp4 are free again in the next one. Files written into the shared pages_->media stay there
// for the tests that follow.
class VideoCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::adopt_orphans();
        pages_ = tools::test::serve_video_pages({.types = {{"html", "text/html"}, {"xml", "application/rss+xml"}}});
        ASSERT_TRUE(pages_);
        testing::TempFolder& media = pages_->media;
        // The page names its video only in its meta tags, and by a relative address; the test of
        // declared videos expects it back as a full URL.
        media.write("og.html",
                    "<html><head><title>Great clip | Local</title>"
                    "<meta property=\"og:title\" content=\"Great clip\">"
                    "<meta property=\"og:video\" content=\"/clip.mp4\">"
                    "<meta property=\"og:video:type\" content=\"video/mp4\">"
                    "</head><body><p>Watch this.</p></body></html>");
        std::vector<std::pair<std::string, std::string>> many;
        // The query makes 25 different addresses out of one served clip, so that the entries can
        // be told apart in the listing.
        for (int i = 1; i <= 25; ++i) many.emplace_back("Item " + std::to_string(i), url("/clip.mp4?item=" + std::to_string(i)));
        media.write("feed.xml", feed_text("Feed title", many));
        // Three fates in one list: the first entry has a working address but a title that marks it
        // as unavailable, the second downloads, and the third points to a file that fails.
        // playlist-get therefore tries two and loses one.
        media.write("three.xml", feed_text("Three clips", {{"[Private video]", url("/clip.mp4?item=1")},
                                                           {"Good one", url("/clip.mp4?item=2")},
                                                           {"Broken one", url("/gone.mp4")}}));
    }
    static void TearDownTestSuite() {
        // The suite owns this raw pointer. If the set-up left it null, the delete does nothing.
        delete pages_;
        pages_ = nullptr;
    }

    void SetUp() override {
        // An ASSERT in the suite's set-up only returns from that function, so the pointer is
        // checked again here before url() dereferences it.
        ASSERT_TRUE(pages_);
        const auto real = testing::find_program("yt-dlp");
        if (!real || !testing::find_program("ffmpeg")) GTEST_SKIP() << "Debian's yt-dlp and ffmpeg are needed";
        pids_ = bin_.path() / "pids";
        const fs::path stand_in = bin_.path() / "yt-dlp";
        // $$ is the shell's pid, and exec puts yt-dlp in the shell's place, so the number written
        // down is yt-dlp's own. The script needs the full path: bin_ comes first on the child's
        // PATH, and the bare name would start the script again. Appending with >> keeps one line
        // for each start.
        testing::write_file(stand_in, "#!/bin/sh\necho $$ >> '" + pids_.string() + "'\nexec '" + real->string() +
                                          "' --no-cache-dir \"$@\"\n");
        ::chmod(stand_in.c_str(), 0755);
        // Reaches harvel-cli through env in command(); the test process keeps its own PATH for its
        // ffprobe and ffmpeg calls.
        path_ = bin_.path().string() + ":/usr/bin:/bin";
    }

    static std::string url(const std::string& path) { return pages_->server->http_url(path); }

    std::vector<std::string> command(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment = {}) const {
        // env replaces itself with the program it starts, so the spawned pid becomes harvel-cli's
        // and a signal sent to it arrives there. The caller's variables follow the two fixed ones,
        // so a repeated name takes the caller's value.
        std::vector<std::string> line{"/usr/bin/env", "QRV_DATA_DIR=" + data_.path().string(), "PATH=" + path_};
        line.insert(line.end(), environment.begin(), environment.end());
        line.push_back(HARVEL_CLI_PROGRAM);
        line.insert(line.end(), arguments.begin(), arguments.end());
        return line;
    }

    // harvel-cli with its two streams apart.
    Ran run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
        // A number for each run keeps the logs of an earlier run in the same test from being
        // overwritten.
        const std::string n = std::to_string(++runs_);
        const fs::path out = logs_.path() / ("out-" + n);
        const fs::path err = logs_.path() / ("err-" + n);
        // The word sh fills $0, so the two log paths are $1 and $2. They are put aside and shifted
        // away, which leaves "$@" as exactly the command to run, with no second round of quoting.
        std::vector<std::string> line{"/bin/sh", "-c", R"(out=$1 err=$2; shift 2; exec "$@" >"$out" 2>"$err")", "sh",
                                      out.string(), err.string()};
        const auto rest = command(arguments, environment);
        line.insert(line.end(), rest.begin(), rest.end());
        auto child = testing::ChildProcess::spawn(line, logs_.path() / ("log-" + n));
        EXPECT_TRUE(child) << (child ? "" : child.error());
        // ASSERT cannot be used in a function that returns a value, so a failed spawn is recorded
        // by the EXPECT and answered with a default Ran, whose code of -1 matches no test's
        // expectation.
        if (!child) return {};
        Ran ran;
        // Running past the limit also gives -1. The two files are read after the wait, when the
        // program has finished writing.
        ran.code = child->wait_for_exit(command_limit).value_or(-1);
        ran.out = testing::read_file(out);
        ran.err = testing::read_file(err);
        return ran;
    }

    std::vector<pid_t> ytdlp_pids() const {
        std::vector<pid_t> pids;
        for (const std::string& line : lines_of(testing::read_file(pids_))) {
            // std::stoi throws on an empty text, so empty lines are passed over.
            if (!line.empty()) pids.push_back(std::stoi(line));
        }
        return pids;
    }

    // `ext` includes the dot and is compared with the last extension only, so clip.mp4.qrv.part
    // counts as .part and not as .mp4. With no match the path is empty and the test carries on,
    // with the failure already recorded.
    fs::path only_file_in(const fs::path& folder, const std::string& ext) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ext) found.push_back(entry.path());
        }
        EXPECT_EQ(found.size(), 1u) << folder << " " << ext;
        return found.empty() ? fs::path() : found.front();
    }

    static tools::test::ServedPages* pages_;
    testing::TempFolder data_;
    testing::TempFolder bin_;
    testing::TempFolder logs_;
    testing::TempFolder out_;
    // Does not exist until yt-dlp is first started, which lets a test wait for the file as a sign
    // of that start.
    fs::path pids_;
    std::string path_;
    int runs_ = 0;
};

tools::test::ServedPages* VideoCommands::pages_ = nullptr;

TEST_F(VideoCommands, InfoListsTheQualitiesWithTheirSelectors) {
    const Ran dash = run({"video-info", url("/dash/manifest.mpd")});
    ASSERT_EQ(dash.code, 0) << dash.out << dash.err;
    // The manifest gives no sizes, so the line has no size part.
    bool picture = false;
    for (const std::string& line : lines_of(dash.out)) {
        if (line.starts_with("  720p · H.264    -f \"") && line.ends_with("\"")) picture = true;
    }
    EXPECT_TRUE(picture) << dash.out;

    const Ran page = run({"video-info", url("/page.html")});
    ASSERT_EQ(page.code, 0) << page.err;
    // The listing prints the option to type back, so the selector for a track can be copied into
    // video-get.
    EXPECT_NE(page.out.find("\nsubtitles:\n"), std::string::npos) << page.out;
    EXPECT_NE(page.out.find("    --subs en\n"), std::string::npos) << page.out;

    const Ran json = run({"--json", "video-info", url("/dash/manifest.mpd")});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const auto lines = lines_of(json.out);
    ASSERT_EQ(lines.size(), 1u) << json.out;
    const auto object = nlohmann::json::parse(lines[0]);
    std::vector<std::string> keys;
    // nlohmann::json keeps an object's keys sorted, so the expected lists are alphabetical
    // whatever order the program printed. An added or renamed key fails the comparison.
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"choices", "declared", "needs_js_runtime", "subtitles", "title"}));
    // Indexing an empty array through a const json is undefined, so this has to stop the test
    // before the [0] below.
    ASSERT_FALSE(object["choices"].empty());
    keys.clear();
    for (const auto& [key, value] : object["choices"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"approx", "codec", "format", "fps", "height", "label", "range", "size"}));
    EXPECT_TRUE(object["declared"].is_null());
}

TEST_F(VideoCommands, AListOfVideosPointsToPlaylistInfo) {
    // The same address is an answer for video-info, which ends with 0, and an error for video-get,
    // which ends with 1. Each message names the playlist command to use instead.
    const Ran info = run({"video-info", url("/three.xml")});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_EQ(info.out, "Three clips: a list of videos, 3 videos; see playlist-info\n");
    const Ran get = run({"video-get", url("/three.xml"), "-o", out_.path().string()});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(
        get.err,
        "Error: the address is a list of videos (Three clips): playlist-get downloads them\n");
}

TEST_F(VideoCommands, GetSavesTheServedFileWithItsProgress) {
    const Ran get = run({"video-get", url("/clip.mp4"), "-o", out_.path().string()});
    ASSERT_EQ(get.code, 0) << get.err;
    // Progress goes to the error stream and begins with a carriage return, so the output stream
    // holds nothing but the saved line compared below.
    EXPECT_TRUE(get.err.starts_with("\r")) << get.err;
    EXPECT_NE(get.err.find(" KB/sec      "), std::string::npos) << get.err;
    const fs::path saved = out_.path() / "clip.mp4";
    EXPECT_EQ(get.out, "saved " + saved.string() + "\n");
    // Equal hashes show that the file was saved byte for byte, with no conversion on the way.
    EXPECT_EQ(sha256_of(saved), sha256_of(pages_->media.path() / "clip.mp4"));
    // The same title again takes the next free stem.
    const Ran again = run({"video-get", url("/clip.mp4"), "-o", out_.path().string()});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, "saved " + (out_.path() / "clip (1).mp4").string() + "\n");
}

// What ffprobe reads of a file: its streams' kinds and heights, and its length.
struct Probed {
    std::string streams;
    double seconds = 0;
};

// Asks ffprobe twice, once for the streams and once for the length. `streams` holds lines such as
// "video,720" and "audio", in the file's order. When no length comes back `seconds` stays 0, which
// fails a comparison within 0.1 of a real clip's length; the check for an empty text also keeps
// std::stod from throwing.
Probed probe_streams(const fs::path& file) {
    const auto out = testing::program_output({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,height",
                                              "-of", "csv=p=0", file.string()},
                                             std::chrono::seconds(60));
    const auto length = testing::program_output({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                                 "csv=p=0", file.string()},
                                                std::chrono::seconds(60));
    Probed probed;
    if (out) probed.streams = out->output;
    if (length && !length->output.empty()) probed.seconds = std::stod(length->output);
    return probed;
}

TEST_F(VideoCommands, AnHlsPlaylistGivenDirectlyIsFetchedAndMuxedWithoutYtdlp) {
    struct Case {
        const char* path;
        const char* format;
        const char* streams;  // ffprobe's lines, picture first
    };
    // The master's three pictures are 640x360, 1280x720 at 30 and at 60
    // frames a second; its sound comes apart.
    const std::vector<Case> cases{{"/hls/master.m3u8", "b", "video,720\naudio\n"},
                                  {"/hls/master.m3u8", "bv*[height=360]+ba", "video,360\naudio\n"},
                                  {"/hls/stream_0.m3u8", "b", "video,360\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.format);
        // A folder for each case: the master appears twice, and in a shared folder its second
        // download would take a numbered name and leave two .mp4 files for only_file_in.
        const testing::TempFolder folder;
        const Ran get = run({"video-get", url(c.path), "-f", c.format, "-o", folder.path().string()});
        ASSERT_EQ(get.code, 0) << get.err;
        // The pid file grows over the whole test, so this also covers the cases that ran before.
        EXPECT_TRUE(ytdlp_pids().empty()) << "yt-dlp ran " << ytdlp_pids().size() << " times";
        const fs::path saved = only_file_in(folder.path(), ".mp4");
        EXPECT_EQ(get.out, "saved " + saved.string() + "\n");
        // The streams' part files and pieces folders are gone with the mux.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
        // Comparing the full listing, not just looking for the video, is what catches leftovers of
        // another name.
        EXPECT_EQ(names, std::vector<std::string>{saved.filename()});
        const Probed probed = probe_streams(saved);
        EXPECT_EQ(probed.streams, c.streams);
        // ffmpeg's own copy of the same address is as long.
        const testing::TempFolder reference;
        const fs::path copied = reference.path() / "copy.mp4";
        const auto copy = testing::program_output({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", url(c.path),
                                                   "-c", "copy", copied.string()},
                                                  std::chrono::seconds(120));
        ASSERT_TRUE(copy && copy->exit_code == 0) << (copy ? copy->output : copy.error());
        EXPECT_NEAR(probed.seconds, probe_streams(copied).seconds, 0.1);
    }
}

// The pieces of the picture on disk in `folder` once the sound's file is
// whole (joined, its pieces gone): the numbers of the piece files in the
// one pieces folder whose stream has no file yet.
std::set<std::uint64_t> picture_pieces(const fs::path& folder) {
    std::error_code error;
    // Both sets hold paths of the form X.ts, so they can be compared. For a folder X.ts.qrv.pieces
    // the first stem() drops .pieces and the second drops .qrv.
    std::set<fs::path> files;
    std::set<fs::path> pieces;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename();
        if (name.ends_with(".ts")) files.insert(entry.path());
        if (name.ends_with(".ts.qrv.pieces")) pieces.insert(entry.path().parent_path() / entry.path().stem().stem());
    }
    std::set<std::uint64_t> whole;
    // Two pieces folders mean that neither stream is joined yet, and equal sets mean that the one
    // joined file's own pieces are still there. In both cases the answer is empty, and the caller
    // asks again.
    if (files.size() != 1 || pieces.size() != 1 || files == pieces) return whole;
    fs::path picture = *pieces.begin();
    // += adds to the name itself, where / would start a new path component.
    picture += ".qrv.pieces";
    // The folder may have gone since it was listed. Opening it with an error_code then gives an
    // empty range instead of an exception.
    for (const auto& entry : fs::directory_iterator(picture, error)) {
        const std::string name = entry.path().filename();
        // Piece names are six digits, so 000012 is piece 12; files with other names in the folder
        // are not counted.
        if (name.size() == 6 && name.find_first_not_of("0123456789") == std::string::npos) whole.insert(std::stoull(name));
    }
    return whole;
}

// Every process below `pid`, from /proc: the children of each of its
// threads (a child belongs to the thread that forked it), and theirs.
std::vector<pid_t> descendants_of(pid_t pid) {
    std::vector<pid_t> found;
    std::error_code error;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // A process that has already ended has no task folder. The error_code form then yields
    // nothing, and the recursion stops there.
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::istringstream in(testing::read_file(task.path() / "children"));
        for (pid_t child = 0; in >> child;) {
            found.push_back(child);
            const std::vector<pid_t> below = descendants_of(child);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

// A direct HLS master's `video-get` stopped with pieces of the picture on
// disk (killed outright, or asked to end), then given again with the same
// folder: the second run takes up what the first left under the first
// name, asks nginx for none of the pieces it had, and makes one MP4 as long
// as ffmpeg's own copy; yt-dlp never runs. The same files from another
// address are another video's, and so is the work of a run still going:
// it is left as it is and the run saves under the next name.
TEST_F(VideoCommands, AnHlsMasterStoppedMidFetchIsTakenUpUnderItsNameByTheSameCommand) {
    // Sixteen one-second segments a stream, each request held to a slow
    // rate and two at a time, so the picture's pieces arrive over seconds.
    const testing::TempFolder media;
    tools::test::make_two_stream_hls(media.path(), 16);
    auto server = testing::NginxServer::start(media.path(), {.limit_rate = 16 * 1024, .access_log = true});
    ASSERT_TRUE(server) << server.error();
    // Serves the same folder without the rate limit, so for the third case the address is the only
    // thing about the video that differs.
    auto other = testing::NginxServer::start(media.path());
    ASSERT_TRUE(other) << other.error();
    const std::string master = (*server)->http_url("/hls/master.m3u8");
    const testing::TempFolder reference;
    const fs::path copied = reference.path() / "copy.mp4";
    const auto copy = testing::program_output(
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-i", master, "-c", "copy", copied.string()}, 120s);
    ASSERT_TRUE(copy && copy->exit_code == 0) << (copy ? copy->output : copy.error());
    const double length = probe_streams(copied).seconds;

    struct Case {
        int signal;
        std::string again;  // the address of the second run
        const char* saved;
    };
    // The same address finds its own work after either signal and keeps master.mp4; the other
    // server's address must not touch that work and gets master (1).mp4.
    const Case cases[] = {{SIGKILL, master, "master.mp4"},
                          {SIGTERM, master, "master.mp4"},
                          {SIGKILL, (*other)->http_url("/hls/master.m3u8"), "master (1).mp4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.signal == SIGKILL ? "SIGKILL, again from " : "SIGTERM, again from ") + c.again);
        const testing::TempFolder folder;
        const std::vector<std::string> arguments{"video-get", master, "-c", "2", "-o", folder.path().string()};
        // Spawned directly because run() would not return until the program had ended.
        auto first = testing::ChildProcess::spawn(command(arguments), logs_.path() / "stopped.log");
        ASSERT_TRUE(first) << first.error();
        std::set<std::uint64_t> on_disk;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        // Two pieces prove that the fetch is under way. The loop also ends if the program does or
        // after 120 seconds, and the assertions below tell those endings apart from success.
        while (on_disk.size() < 2 && first->running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
            on_disk = picture_pieces(folder.path());
        }
        ASSERT_TRUE(first->running()) << testing::read_file(logs_.path() / "stopped.log");
        ASSERT_GE(on_disk.size(), 2u);
        // The mux's guard and ffmpeg end with the run; what the folder
        // holds is read once they are gone, as ffmpeg may be creating its
        // output at the moment of the kill.
        const std::vector<pid_t> children = descendants_of(first->pid());
        ASSERT_GE(children.size(), 2u) << "the mux's guard and ffmpeg run beside the fetch";
        ASSERT_TRUE(first->send_signal(c.signal));
        ASSERT_TRUE(first->wait_for_exit(60s));
        for (const pid_t child : children) EXPECT_TRUE(testing::processes_gone(child)) << child;
        // Pieces may have arrived between the last poll and the stop, so the list is read again;
        // the checks on the second run need what was really left.
        on_disk = picture_pieces(folder.path());
        ASSERT_GE(on_disk.size(), 2u) << "the stop took the pieces away";
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.path())) left.insert(entry.path().filename());
        // Marks where the second run's requests begin. The log already holds those of ffmpeg's
        // reference copy and of the first run, which did ask for these pieces.
        const std::size_t asked_before = (*server)->access_log().size();

        const Ran second = run({"video-get", c.again, "-c", "2", "-o", folder.path().string()});
        ASSERT_EQ(second.code, 0) << second.err;
        const fs::path saved = folder.path() / c.saved;
        EXPECT_EQ(second.out, "saved " + saved.string() + "\n");
        EXPECT_NEAR(probe_streams(saved).seconds, length, 0.1);
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename());
        if (c.again != master) {
            // Expected is what the first run left plus the one new file, so neither a removed part
            // nor an extra leftover passes. The log check is skipped, as this run asked the other
            // server.
            left.insert(c.saved);
            EXPECT_EQ(names, left);
            EXPECT_EQ(picture_pieces(folder.path()), on_disk);
            continue;
        }
        // The finished video alone remains: the work taken up from the first run is cleared away
        // with it.
        EXPECT_EQ(names, std::set<std::string>{c.saved});
        const auto entries = (*server)->access_log();
        for (const std::uint64_t index : on_disk) {
            char piece[40];
            // Rebuilds the request line for a piece the first run had: index 12 becomes "GET
            // /hls/s0_012.ts HTTP/1.1", with three digits on the server against six on disk.
            std::snprintf(piece, sizeof piece, "GET /hls/s0_%03llu.ts HTTP/1.1", static_cast<unsigned long long>(index));
            for (std::size_t i = asked_before; i < entries.size(); ++i) EXPECT_NE(entries[i].request, piece);
        }
    }

    // Two runs of the same command at once: the second finds the first's
    // work held and saves under the next name, and both files are whole.
    const testing::TempFolder folder;
    const std::vector<std::string> arguments{"video-get", master, "-c", "2", "-o", folder.path().string()};
    auto first = testing::ChildProcess::spawn(command(arguments), logs_.path() / "first.log");
    ASSERT_TRUE(first) << first.error();
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    // The second run must not start before the first has work on disk, or there would be nothing
    // held for it to find.
    while (picture_pieces(folder.path()).empty() && first->running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(first->running()) << testing::read_file(logs_.path() / "first.log");
    const Ran second = run(arguments);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, "saved " + (folder.path() / "master (1).mp4").string() + "\n");
    // The first run may still be fetching when the second is done, so it is waited for before the
    // folder is listed.
    ASSERT_EQ(first->wait_for_exit(120s), 0) << testing::read_file(logs_.path() / "first.log");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"master (1).mp4", "master.mp4"}));
    for (const std::string& name : names) EXPECT_NEAR(probe_streams(folder.path() / name).seconds, length, 0.1) << name;
    EXPECT_TRUE(ytdlp_pids().empty()) << "yt-dlp ran " << ytdlp_pids().size() << " times";
}

// A finished file of the same name is not the command's work: the next
// run saves beside it under a numbered name.
TEST_F(VideoCommands, AFinishedFileOfTheSameNameGetsTheNumberedName) {
    const testing::TempFolder folder;
    // Plain text that no download would produce, so reading it back unchanged shows that the file
    // was not replaced.
    testing::write_file(folder.path() / "master.mp4", "someone else's");
    const Ran get = run({"video-get", url("/hls/master.m3u8"), "-o", folder.path().string()});
    ASSERT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "saved " + (folder.path() / "master (1).mp4").string() + "\n");
    EXPECT_EQ(testing::read_file(folder.path() / "master.mp4"), "someone else's");
}

TEST_F(VideoCommands, JsonGetPrintsProgressThenOneDoneObject) {
    const Ran get = run({"--json", "video-get", url("/clip.mp4"), "-o", out_.path().string()});
    ASSERT_EQ(get.code, 0) << get.err;
    const auto lines = lines_of(get.out);
    ASSERT_GE(lines.size(), 2u) << get.out;
    // Sorted keys put "downloaded" first in a progress object, so the start of the line is enough
    // to recognise one.
    EXPECT_TRUE(lines.front().starts_with(R"({"downloaded":)")) << lines.front();
    const auto done = nlohmann::json::parse(lines.back());
    EXPECT_EQ(done["event"], "done");
    EXPECT_EQ(done["path"], (out_.path() / "clip.mp4").string());
    // Without subtitles the key is still there, holding an empty array.
    EXPECT_EQ(done["subtitles"], nlohmann::json::array());
}

TEST_F(VideoCommands, AnMp3ChoiceSavesSoundFfprobeReadsAsMp3) {
    const Ran get = run({"video-get", url("/clip.mp4"), "-f", "mp3:192", "-o", out_.path().string()});
    ASSERT_EQ(get.code, 0) << get.err;
    const fs::path mp3 = only_file_in(out_.path(), ".mp3");
    // Asks ffprobe for the format because the extension alone would not show that the sound was
    // converted.
    EXPECT_NE(probe(mp3).find("format_name=mp3"), std::string::npos) << probe(mp3);
}

TEST_F(VideoCommands, SubtitlesAreSavedBesideOrEmbedded) {
    const Ran beside = run({"video-get", url("/page.html"), "--subs", "en", "-o", out_.path().string()});
    ASSERT_EQ(beside.code, 0) << beside.err;
    // yt-dlp turns the track into the container's kind (.srt beside an mp4).
    std::vector<std::string> tracks;
    for (const auto& entry : fs::directory_iterator(out_.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".en.") != std::string::npos) tracks.push_back(entry.path().string());
    }
    ASSERT_EQ(tracks.size(), 1u) << beside.out;
    // The newline before "saved" requires another line ahead of the track's, so the track is not
    // the first thing reported.
    EXPECT_NE(beside.out.find("\nsaved " + tracks[0] + "\n"), std::string::npos) << beside.out;

    // out_ already holds a video from the first half, and only_file_in accepts just one.
    testing::TempFolder inside;
    const Ran embedded = run({"video-get", url("/page.html"), "--subs", "en", "--embed-subs", "-o", inside.path().string()});
    ASSERT_EQ(embedded.code, 0) << embedded.err;
    const fs::path video = only_file_in(inside.path(), ".mp4");
    EXPECT_NE(probe(video).find("codec_type=subtitle"), std::string::npos) << probe(video) << embedded.out;
}

TEST_F(VideoCommands, ATrackRefusedAtFirstComesBesideTheVideo) {
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    tools::test::serve_briefly_refused_track(**server, pages_->media.path() / "clip.mp4");
    const Ran get = run({"video-get", (*server)->url("/page.html"), "--subs", "en", "--embed-subs", "-o",
                         out_.path().string()},
                        {"QRV_SUBS_RETRY_SECS=1"});
    // A track that misses the embedding does not fail the command: it ends with 0 and says where
    // the track went instead.
    ASSERT_EQ(get.code, 0) << get.err;
    EXPECT_NE(get.out.find("subtitles in en (en) came on a second try: beside the video, not in it\n"), std::string::npos)
        << get.out;
}

TEST_F(VideoCommands, ADeclaredVideoIsNamedAndDownloaded) {
    const Ran get = run({"video-get", url("/og.html"), "-o", out_.path().string()});
    ASSERT_EQ(get.code, 0) << get.err;
    // The note goes to the error stream; with --json that stream stays empty and the address is
    // given under "declared".
    EXPECT_NE(get.err.find("the page declares its video: " + url("/clip.mp4") + "\n"), std::string::npos) << get.err;
    EXPECT_EQ(sha256_of(only_file_in(out_.path(), ".mp4")), sha256_of(pages_->media.path() / "clip.mp4"));

    const Ran json = run({"--json", "video-info", url("/og.html")});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(nlohmann::json::parse(json.out)["declared"], url("/clip.mp4"));
}

// Until `path` exists; false after `limit`.
bool wait_for_file(const fs::path& path, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The file is looked for before the clock, so one that is already there counts even when the
    // limit has run out.
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Ctrl+C typed on the command's terminal: it ends with 1 and says it
// stopped.
void expect_stopped_by_ctrl_c(testing::PtyProcess& pty) {
    // Byte 3 is what the key sends; the terminal turns it into SIGINT for its foreground process
    // group, as it would for a user. The ASSERTs here leave this helper only, not the test that
    // called it.
    ASSERT_TRUE(pty.type("\x03"));
    const auto code = pty.wait_for_exit(60s);
    ASSERT_TRUE(code) << pty.output();
    EXPECT_EQ(*code, 1) << pty.output();
    EXPECT_NE(pty.output().find("Error: Stopped"), std::string::npos) << pty.output();
}

TEST_F(VideoCommands, CtrlCStopsTheJobAndLeavesNoChild) {
    // Slow enough that the job still runs when the key comes.
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    (*server)->put("/slow.mp4", testing::Body::bytes(testing::read_file(pages_->media.path() / "clip.mp4")));
    (*server)->set_route("/slow.mp4", {.rate = 2000});
    // Written here and not in the suite's set-up because the slow server's address is known only
    // once it has started. nginx serves the list, the loopback server its one video.
    pages_->media.write("slow.xml", feed_text("Slow list", {{"Slow one", (*server)->url("/slow.mp4")}}));
    struct Case {
        std::vector<std::string> arguments;
        fs::path part;  // there once the engine downloads
    };
    const Case cases[] = {
        {{"video-get", (*server)->url("/slow.mp4"), "-o", out_.path().string()}, out_.path() / "slow.mp4.qrv.part"},
        {{"playlist-get", url("/slow.xml"), "-o", out_.path().string()}, out_.path() / "Slow list" / "Slow one.mp4.qrv.part"},
    };
    for (const Case& c : cases) {
        auto pty = testing::PtyProcess::spawn(command(c.arguments));
        ASSERT_TRUE(pty) << pty.error();
        // The part file shows that the download has begun, so the key comes in that stage and not
        // during the look-up.
        ASSERT_TRUE(wait_for_file(c.part, 60s)) << c.arguments[0];
        expect_stopped_by_ctrl_c(*pty);
    }
    const auto pids = ytdlp_pids();
    // With no pids the loop below would check nothing and pass.
    EXPECT_FALSE(pids.empty());
    for (const pid_t pid : pids) EXPECT_TRUE(testing::processes_gone(pid)) << pid;
}

TEST_F(VideoCommands, CtrlCDuringTheLookUpEndsYtdlpAndTheCommand) {
    // A page that never answers: yt-dlp's look-up waits on it.
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    (*server)->put("/hang.html", testing::Body::bytes("<html></html>"));
    (*server)->set_route("/hang.html", {.stall_head = testing::kUntilClientGivesUp});
    const std::string page = (*server)->url("/hang.html");
    const std::vector<std::vector<std::string>> cases{
        {"video-get", page, "-o", out_.path().string()}, {"video-info", page}, {"playlist-info", page}};
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        // A pid file from the previous case would end the wait below at once, before this case's
        // yt-dlp had started. Removing a file that isn't there is no error.
        fs::remove(pids_);
        auto pty = testing::PtyProcess::spawn(command(arguments));
        ASSERT_TRUE(pty) << pty.error();
        ASSERT_TRUE(wait_for_file(pids_, 60s));
        // The script writes its pid before it becomes yt-dlp, so the file alone does not show that
        // the look-up has reached the page that hangs.
        std::this_thread::sleep_for(1s);
        expect_stopped_by_ctrl_c(*pty);
        const auto pids = ytdlp_pids();
        ASSERT_FALSE(pids.empty());
        for (const pid_t pid : pids) EXPECT_TRUE(testing::processes_gone(pid)) << pid;
    }
}

TEST_F(VideoCommands, PlaylistInfoPrintsEachEntryInColumns) {
    const Ran all = run({"playlist-info", url("/feed.xml")});
    ASSERT_EQ(all.code, 0) << all.err;
    const auto lines = lines_of(all.out);
    ASSERT_EQ(lines.size(), 25u) << all.out;
    // yt-dlp's address carries its own fragment after the link.
    EXPECT_TRUE(lines[0].starts_with("     1      0:10  Item 1  " + url("/clip.mp4?item=1"))) << lines[0];
    // The summary is on the error stream, which is why the output has exactly 25 lines, one for
    // each entry.
    EXPECT_EQ(all.err, "Feed title: 25 listed of 25\n");

    const Ran some = run({"playlist-info", url("/feed.xml"), "--from", "5", "--count", "3"});
    ASSERT_EQ(some.code, 0) << some.err;
    const auto picked = lines_of(some.out);
    ASSERT_EQ(picked.size(), 3u) << some.out;
    // Entries keep their number in the whole list: three from 5 are 5, 6 and 7, not 1 to 3.
    EXPECT_TRUE(picked[0].starts_with("     5  ")) << picked[0];
    EXPECT_TRUE(picked[2].starts_with("     7  ")) << picked[2];

    const Ran json = run({"--json", "playlist-info", url("/feed.xml"), "--from", "5", "--count", "3"});
    ASSERT_EQ(json.code, 0) << json.err;
    const auto objects = lines_of(json.out);
    // Three entries and a closing object that counts them.
    ASSERT_EQ(objects.size(), 4u) << json.out;
    auto first = nlohmann::json::parse(objects[0]);
    EXPECT_TRUE(first["url"].get<std::string>().starts_with(url("/clip.mp4?item=5"))) << first;
    // The address was checked by its start, since more may follow it; without it the rest can be
    // compared exactly. Item 5 lasts 5 * 10 = 50 seconds.
    first.erase("url");
    EXPECT_EQ(first, nlohmann::json::parse(R"({"duration":50.0,"index":5,"title":"Item 5","unavailable":false})"));
    EXPECT_EQ(nlohmann::json::parse(objects[3])["listed"], 3);
}

TEST_F(VideoCommands, PlaylistGetDownloadsTheAvailableEntriesAndCountsFailures) {
    const Ran info = run({"playlist-info", url("/three.xml")});
    ASSERT_EQ(info.code, 0) << info.err;
    const auto listed = lines_of(info.out);
    ASSERT_EQ(listed.size(), 3u) << info.out;
    EXPECT_TRUE(listed[0].ends_with("  (unavailable)")) << listed[0];
    EXPECT_FALSE(listed[1].ends_with("  (unavailable)")) << listed[1];

    const Ran get = run({"playlist-get", url("/three.xml"), "-o", out_.path().string()});
    // One failed video is enough for exit code 1, although the other was saved.
    EXPECT_EQ(get.code, 1);
    const fs::path folder = out_.path() / "Three clips";
    const auto lines = lines_of(get.out);
    // The unavailable entry is left out before counting, so the three listed become [1/2] and
    // [2/2]. The size is asserted because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u) << get.out << get.err;
    EXPECT_EQ(lines[0], "[1/2] saved " + (folder / "Good one.mp4").string());
    // The failure's own sentence, never the --json line's Failed("...") words.
    EXPECT_TRUE(lines[1].starts_with("[2/2] failed: Broken one (")) << lines[1];
    EXPECT_EQ(lines[1].find("Failed(\""), std::string::npos) << lines[1];
    EXPECT_EQ(get.err, "Error: 1 of 2 videos failed\n");
    EXPECT_EQ(sha256_of(folder / "Good one.mp4"), sha256_of(pages_->media.path() / "clip.mp4"));
}

}  // namespace
}  // namespace harvel::cli
