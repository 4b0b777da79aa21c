// The relay against real peers: the endpoint stand-in prints the request
// lines it takes, a python3 listener answers as scripted, and stub harvel
// programs beside a host folder start late, never, or hand over and quit.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "ipc/endpoint.h"
#include "ipc/tests/channel_rig.h"
#include "nmhost/decisions.h"
#include "nmhost/download_request.h"
#include "nmhost/relay.h"

namespace harvel::nmhost {
namespace {

namespace fs = std::filesystem;
namespace rig = ipc::rig;

// Ends a process the test caused to run, and reaps it when it is ours.
void end_process(pid_t pid) {
    // To kill(), 0 means the caller's own process group and -1 every process it may signal, so a
    // missing or odd pid must stop here. For a process that is not our child, waitpid fails at
    // once and the result is ignored.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Returns the complete lines that begin with a brace. A last line without its newline is still
// being written and is left out, so a caller that polls never compares half a request:
// "ready\n{1}\n{2" gives just "{1}".
std::vector<std::string> printed_requests(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < output.size()) {
        const auto end = output.find('\n', at);
        if (end == std::string::npos) break;
        if (output[at] == '{') lines.push_back(output.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The endpoint file says where a running program listens, and the host folder is where one would
// be started from. Passing an error for the folder means that no program can be started, so the
// test depends on the peer it set up itself.
RelayPlace place_of(const fs::path& endpoint_file, std::expected<fs::path, std::string> host_folder) {
    return RelayPlace{ipc::Client(endpoint_file), std::move(host_folder)};
}

TEST(Relay, RequestsReachTheProgramAsGoldenLines) {
    auto endpoint = rig::start_endpoint();
    ASSERT_NE(endpoint, nullptr);
    const RelayPlace place = place_of(endpoint->endpoint_file(), std::unexpected(std::string("no exe dir")));

    Message download;
    download.url = "https://files.test/a.zip";
    // A final address equal to the first one adds nothing, and the golden line has null for it.
    download.final_url = download.url;
    download.page_url = "https://files.test/" + std::string(8193 - 19, 'p');
    // The blanks around the proxy and the plus sign before its port must both be gone from the
    // line sent.
    download.proxy = " socks5h://proxy.test:+1080 ";
    // The leading blank is trimmed before the title is cut, so 300 letters remain of the 301.
    download.title = " " + std::string(301, 't');
    download.user_agent = "UA";
    EXPECT_EQ(relay_request(download_request(download), place), Answer::accepted());

    Message links;
    // The mailto link is dropped, yet links_part goes through unchanged and still says count 2: it
    // describes the batch, not the links left in this request.
    links.links = {"https://files.test/1.zip", "mailto:x"};
    links.links_part = ipc::LinksPart{"b-1", 0, 2};
    // std::get throws if the decision was an answer instead of a request, which fails the test at
    // this point.
    EXPECT_EQ(relay_request(std::get<ipc::IpcRequest>(decide_links(links)), place), Answer::accepted());

    Message video;
    video.video = true;
    video.url = "https://v.test/watch";
    video.src = "https://media.test/v.mp4";
    video.fetched_with.origin = "https://v.test";
    // For a video with its own source, that source becomes video_page and the page it was found on
    // becomes the referer.
    const auto decided = decide_page(video, ipc::default_capture_rules(), "");
    EXPECT_EQ(relay_request(std::get<ipc::IpcRequest>(decided), place), Answer::accepted());

    std::vector<std::string> lines;
    // The endpoint is another process, so its output can arrive after the answer does. The result
    // of the wait is not checked, since the comparison with the golden lines fails anyway if a
    // line is missing.
    rig::eventually([&] { return (lines = printed_requests(endpoint->output())).size() >= 3; });
    const std::string nothing_else =
        R"("query":null,"api":null,"action":null,"ids":[],"category":null,"queue":null,"pair":false,"exit":false,)"
        R"("startup":false,"show":null,)";
    // The lines are compared byte for byte, so key order counts as well as values. Most unset
    // members are written as null, but origin and links_part are left out when unset, as the first
    // line shows.
    const std::vector<std::string> golden = {
        R"({"url":"https://files.test/a.zip","dir":null,"name":null,"later":false,"silent":false,"start_queue":false,)"
        R"("referer":null,"cookies":null,"user_agent":"UA","final_url":null,"size":null,"mime":null,"post":null,)"
        R"("post_type":null,"private":false,"proxy":"socks5h://proxy.test:1080","proxy_pac":null,"proxy_login":false,)" +
            nothing_else + R"("video_page":null,"video_title":")" + std::string(300, 't') +
            R"(","video_lookup":null,"video_poll":null,"video_pick":null,"panel_hide_site":null,)"
            R"("panel_show_site":null,"video_direct":false,"show_download":null,"links":[],"exclude_site":null})",
        R"({"url":null,"dir":null,"name":null,"later":false,"silent":false,"start_queue":false,"referer":null,)"
        R"("cookies":null,"user_agent":null,"final_url":null,"size":null,"mime":null,"post":null,"post_type":null,)"
        R"("private":false,"proxy":null,"proxy_pac":null,"proxy_login":false,)" +
            nothing_else +
            R"("video_page":null,"video_title":null,"video_lookup":null,"video_poll":null,"video_pick":null,)"
            R"("panel_hide_site":null,"panel_show_site":null,"video_direct":false,"show_download":null,)"
            R"("links":["https://files.test/1.zip"],"links_part":{"batch":"b-1","index":0,"count":2},"exclude_site":null})",
        R"({"url":null,"dir":null,"name":null,"later":false,"silent":false,"start_queue":false,)"
        R"("referer":"https://v.test/watch","origin":"https://v.test","cookies":null,"user_agent":null,"final_url":null,)"
        R"("size":null,"mime":null,"post":null,"post_type":null,"private":false,"proxy":null,"proxy_pac":null,)"
        R"("proxy_login":false,)" +
            nothing_else +
            R"("video_page":"https://media.test/v.mp4","video_title":null,"video_lookup":null,"video_poll":null,)"
            R"("video_pick":null,"panel_hide_site":null,"panel_show_site":null,"video_direct":false,)"
            R"("show_download":null,"links":[],"exclude_site":null})",
    };
    EXPECT_EQ(lines, golden);
}

TEST(Relay, TheProgramsAnswersBecomeTheExtensionsAnswer) {
    testing::TempFolder folder;
    const std::string token(64, 'a');
    // The listener gives these in order, one for each request, and they pair by position with the
    // expected answers below. Adding one here needs its partner there.
    const std::vector<std::string> answers = {"ok", "denied", "gone", "too-large: 2101249 bytes", "timeout", "", "(close)"};
    auto peer = rig::start_python_peer("fake_listener.py", [&] {
        std::vector<std::string> arguments{token};
        arguments.insert(arguments.end(), answers.begin(), answers.end());
        return arguments;
    }(), folder.path() / "peer.log");
    ASSERT_TRUE(peer.has_value());
    const fs::path endpoint_file =
        folder.write("ipc.json", ipc::endpoint_json(ipc::Endpoint{peer->port, token, 1}).value());
    const RelayPlace place = place_of(endpoint_file, std::unexpected(std::string("no exe dir")));
    ipc::IpcRequest request;
    request.url = "https://files.test/a.zip";
    request.query = "list";  // never from the browser: dropped before sending
    request.pair = true;
    request.client = "harvel-mcp";  // nor an automation client's mark
    // The word before the colon picks the reason: "too-large" has its own, while "timeout" and the
    // rest count as refused with the word passed on. An empty reply and a closed connection look
    // the same to the extension.
    const Answer expected[] = {
        Answer::accepted(),
        refusal(why_refused, "denied"),
        refusal(why_refused, "gone"),
        refusal(why_too_large, "too-large: 2101249 bytes"),
        refusal(why_refused, "timeout"),
        refusal(why_refused, "no answer"),
        refusal(why_refused, "no answer"),
    };
    for (const Answer& answer : expected) EXPECT_EQ(relay_request(request, place), answer);
    const std::string printed = peer->output();
    EXPECT_EQ(printed.find("\"query\":\"list\""), std::string::npos) << printed;
    EXPECT_EQ(printed.find("\"client\""), std::string::npos) << printed;
    EXPECT_EQ(printed.find("\"pair\":true"), std::string::npos) << printed;
    // This shows that the request lines really were captured. Without it, the three checks above
    // would also pass on empty output.
    EXPECT_NE(printed.find("\"query\":null"), std::string::npos) << printed;
}

// A host folder with stub programs, and a data folder with no ipc.json.
class StartOnDemand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(host());
        fs::create_directories(data());
    }
    // This runs before folder_ is destroyed, so the files naming the processes can still be read.
    void TearDown() override {
        // The started endpoint names itself in ipc.json; a stub that
        // never listens leaves its pid beside it.
        if (auto endpoint = ipc::read_endpoint(testing::read_file(data() / "ipc.json"))) end_process(endpoint->pid);
        const std::string pid = testing::read_file(host() / "pid");
        if (!pid.empty()) end_process(std::stoi(pid));
    }
    fs::path host() const { return folder_.path() / "host"; }
    fs::path data() const { return folder_.path() / "data"; }
    // The kernel needs both the "#!" line and the execute permission to run the stub, and a newly
    // written file does not normally have the latter.
    void stub(const fs::path& path, const std::string& body) {
        testing::write_file(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    // The data folder handed over here is the one relay() looks in for ipc.json, which is how the
    // relay finds the endpoint once it listens. The paths stand in single quotes because the shell
    // of a stub reads this text.
    std::string endpoint_command() const {
        return "/usr/bin/env QRV_DATA_DIR='" + data().string() + "' '" HARVEL_IPC_ENDPOINT "' > '" +
               (host() / "endpoint.log").string() + "' 2>&1";
    }
    Answer relay() {
        ipc::IpcRequest request;
        request.url = "https://files.test/a.zip";
        return relay_request(request, place_of(data() / "ipc.json", host()));
    }

    testing::TempFolder folder_;
};

TEST_F(StartOnDemand, AProgramThatListensLateTakesTheRequest) {
    // exec puts the endpoint in the place of the shell, so no extra process is left behind when
    // TearDown kills it.
    stub(host() / "harvel", "sleep 2\nexec " + endpoint_command());
    EXPECT_EQ(relay(), Answer::accepted());
    std::vector<std::string> lines;
    rig::eventually([&] { return !(lines = printed_requests(testing::read_file(host() / "endpoint.log"))).empty(); });
    // The relay keeps trying while the program starts, and that must not deliver the request
    // twice.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with(R"({"url":"https://files.test/a.zip",)")) << lines[0];
}

TEST_F(StartOnDemand, AProgramThatHandsOverAndQuitsIsWaitedFor) {
    // The background part outlives the script, which exits at once. The process the relay started
    // is therefore gone about a second before anything listens, and its end must not be taken for
    // failure yet.
    stub(host() / "harvel", "(sleep 1; exec " + endpoint_command() + ") &\nexit 0");
    EXPECT_EQ(relay(), Answer::accepted());
}

TEST_F(StartOnDemand, AProgramThatNeverListensRunsOutOfTime) {
    // $$ is the shell's pid, and exec keeps it, so the number written down is that of the sleep
    // itself and TearDown can kill it.
    stub(host() / "harvel", "echo $$ > '" + (host() / "pid").string() + "'\nexec sleep 120");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(relay(), refusal(why_not_running, "Harvel did not start"));
    EXPECT_GE(std::chrono::steady_clock::now() - started, start_limit);
}

TEST_F(StartOnDemand, AProgramThatEndsAtOnceStillGetsItsGrace) {
    stub(host() / "harvel", "exit 3");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(relay(), refusal(why_not_running, "Harvel did not start"));
    const auto waited = std::chrono::steady_clock::now() - started;
    // The two bounds together show that the early end was noticed: waiting no longer than the
    // grace needs that knowledge, and a relay without it would run on to the start limit.
    EXPECT_GT(waited, ended_grace);
    // It gives up once the grace is over, not at the start limit.
    EXPECT_LT(waited, start_limit);
}

TEST_F(StartOnDemand, AppPathNamesTheProgramOnlyWhenTheUsersOwn) {
    // No stub is written in this test, so the default program is missing as well. Nothing ever
    // runs, and the path in the error text tells which program was chosen.
    const std::string missing_default = "cannot start " + (host() / "harvel").string() + ": No such file or directory";
    struct Case {
        const char* what;
        std::string content;
        fs::perms perms;
        std::string text;
    };
    // Blank content and a file that the group may write both fall back to the default program. The
    // middle case shows that the blanks around a path are trimmed.
    const Case cases[] = {
        {"blanks only", " \n\t ", fs::perms::owner_read | fs::perms::owner_write, missing_default},
        {"a missing program", "  /nonexistent/harvel-app \n", fs::perms::owner_read | fs::perms::owner_write,
         "cannot start /nonexistent/harvel-app: No such file or directory"},
        {"group-writable", "/nonexistent/harvel-app",
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write, missing_default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::write_file(host() / "app-path", c.content);
        // The permissions are set again for each case, because rewriting an existing file keeps
        // the mode it had.
        fs::permissions(host() / "app-path", c.perms);
        EXPECT_EQ(relay(), refusal(why_not_running, c.text));
    }
    // When the host folder itself is unknown, its error text becomes the detail of the refusal.
    EXPECT_EQ(relay_request(ipc::IpcRequest{}, place_of(data() / "ipc.json", std::unexpected(std::string("no exe dir")))),
              refusal(why_not_running, "no exe dir"));
}

}  // namespace
}  // namespace harvel::nmhost
