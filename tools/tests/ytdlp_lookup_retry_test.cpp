// The look-up's second runs, against a stand-in yt-dlp that fails as the
// real one does and keeps every command line it was given.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"
#include "tools/proc/tool_signs.h"
#include "tools/proc/ytdlp_lookup.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using Runs = std::vector<ArgumentList>;

// Naming a browser here makes the look-up's first run carry `--cookies-from-browser`.
ToolSettings settings_with(std::optional<std::string> browser = std::nullopt) {
    return test::plain_tool_settings(std::move(browser));
}

// Compares whole arguments, not parts of them: "--cookies" is not found in a run that has just
// "--cookies-from-browser".
bool holds(const ArgumentList& run, std::string_view item) { return std::ranges::find(run, item) != run.end(); }

// The tests paste this into a single-quoted Python string, so it must hold no single quote,
// backslash or line break.
const char* const certificate_failure =
    "[generic] Unable to download webpage: <urlopen error [SSL: CERTIFICATE_VERIFY_FAILED] certificate verify "
    "failed: unable to get local issuer certificate (_ssl.c:992)> (caused by timed out)";

// `rule` is Python run with `args` (the arguments) and `fail(message)`.
class StandIn {
public:
    // The script answers `--version` before it opens the runs file, so a version query leaves no
    // line there and can't upset the tests' counts. A rule that doesn't call `fail` falls through
    // to the last print, one video with one format, and the run exits with 0. The execute bit is
    // needed because the file is started directly, through its `#!` line.
    explicit StandIn(const std::string& rule) {
        program_ = folder_.write("yt-dlp", "#!/usr/bin/env python3\nimport sys\nargs = sys.argv[1:]\n"
                                           "if '--version' in args:\n    print('2023.03.04'); sys.exit(0)\n"
                                           "open('" + (folder_.path() / "runs").string() +
                                               "', 'a').write('\\x1f'.join(args) + '\\n')\n"
                                           "def fail(message):\n    print('ERROR: ' + message, file=sys.stderr); "
                                           "sys.exit(1)\n" + rule +
                                           "\nprint('{\"_type\":\"video\",\"formats\":[{\"format_id\":\"a\"}]}')\n");
        ::chmod(program_.c_str(), 0755);
    }

    // The script never contacts `address`, so a made-up host will do. Repeated calls append to the
    // same runs file, and runs() then gives the runs of all calls so far, oldest first.
    std::expected<Lookup, ProcError> look_up(const ArgumentList& arguments, const ToolSettings& settings = settings_with(),
                                             std::string_view address = "https://a.example/v") const {
        return run_ytdlp_lookup(program_, arguments, address, std::chrono::seconds(30), settings);
    }

    // The caller's part of each command line: what comes before yt-dlp's
    // fixed options.
    Runs runs() const {
        // One line per run, split at 0x1f, so an argument with spaces stays whole. An argument
        // with a line break in it would be cut in two, and an empty last one is lost, since
        // getline yields nothing after a final separator. The script logs all of sys.argv[1:], so
        // an entry's size equals Python's `len(args)`.
        Runs runs;
        std::istringstream lines(testing::read_file(folder_.path() / "runs"));
        for (std::string line; std::getline(lines, line);) {
            ArgumentList run;
            std::istringstream items(line);
            for (std::string item; std::getline(items, item, '\x1f');) run.push_back(item);
            runs.push_back(std::move(run));
        }
        return runs;
    }

private:
    testing::TempFolder folder_;
    fs::path program_;
};

class YtDlpLookupRetries : public ::testing::Test {
protected:
    // The switch belongs to the process, not to one look-up, so a test that turns it on would hand
    // `no-certifi` to later tests in the same process. The destructor also runs when a failed
    // ASSERT has left the test body early.
    ~YtDlpLookupRetries() override { set_use_system_certificates(false); }
};

TEST_F(YtDlpLookupRetries, ANetworkFailureIsAskedAgainWithoutTheShortTimeOuts) {
    const StandIn tool("if '--socket-timeout' in args: fail('Unable to download webpage: The read operation Timed Out')");
    const auto looked = tool.look_up({"-J"});
    ASSERT_TRUE(looked) << looked.error().text();
    const Runs runs = tool.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(holds(runs[0], "--socket-timeout") && holds(runs[0], "--extractor-retries"));
    EXPECT_FALSE(holds(runs[1], "--socket-timeout") || holds(runs[1], "--extractor-retries"));
    EXPECT_FALSE(looked->cookies_dropped);
}

TEST_F(YtDlpLookupRetries, OneRunOnlyWhenTheCallerSetsItsOwnTimeOuts) {
    const StandIn tool("fail('Unable to download webpage: timed out')");
    const auto looked = tool.look_up({"-J", "--socket-timeout", "30"});
    ASSERT_FALSE(looked);
    EXPECT_EQ(looked.error().text(), "yt-dlp failed: Unable to download webpage: timed out");
    ASSERT_EQ(tool.runs().size(), 1u);
    EXPECT_EQ(std::ranges::count(tool.runs()[0], "--socket-timeout"), 1);
}

TEST_F(YtDlpLookupRetries, ACertificateFailureSwitchesToTheSystemsStore) {
    const StandIn tool(std::string("if 'no-certifi' not in args: fail('") + certificate_failure + "')");
    const auto looked = tool.look_up({"-J"});
    ASSERT_TRUE(looked) << looked.error().text();
    const Runs runs = tool.runs();
    // No network retry for a certificate failure, though it says "timed out".
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(holds(runs[0], "no-certifi"));
    EXPECT_TRUE(holds(runs[1], "no-certifi"));
    EXPECT_TRUE(use_system_certificates());
    ASSERT_TRUE(tool.look_up({"-J"}));
    EXPECT_TRUE(holds(tool.runs().back(), "no-certifi"));
}

TEST_F(YtDlpLookupRetries, ACertificateFailureBothWaysKeepsTheFirstAndTheSwitchOff) {
    // Adds the run's argument count to the message as a mark of the run it came from: with 12
    // arguments it ends in "timed out) 12".
    const StandIn tool(std::string("fail('") + certificate_failure + (" ' + str(len(args)))"));
    const auto looked = tool.look_up({"-J"});
    ASSERT_FALSE(looked);
    const Runs runs = tool.runs();
    ASSERT_EQ(runs.size(), 2u);
    // runs[0].size() is the first run's own count, so the error handed back must be the first
    // run's, although a second one failed after it.
    EXPECT_TRUE(looked.error().text().ends_with(" " + std::to_string(runs[0].size())));
    EXPECT_FALSE(use_system_certificates());
    // A later look-up tries the system's store again.
    EXPECT_FALSE(tool.look_up({"-J"}));
    // Two runs for each of the two look-ups: the failed switch was taken back, so the second
    // look-up began with the plain run again.
    EXPECT_EQ(tool.runs().size(), 4u);
}

TEST_F(YtDlpLookupRetries, CookiesThatMadeTheSiteRefuseAreLeftOut) {
    const StandIn tool("if '--no-cookies-from-browser' not in args: fail('[generic] a: Requested format is not available')");
    const auto looked = tool.look_up({"-J"}, settings_with("firefox"));
    ASSERT_TRUE(looked) << looked.error().text();
    EXPECT_TRUE(looked->cookies_dropped);
    const Runs runs = tool.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(holds(runs[0], "--cookies-from-browser"));
    EXPECT_FALSE(holds(runs[1], "--cookies-from-browser"));
    EXPECT_TRUE(holds(runs[1], "--no-cookies-from-browser"));

    // Without the browser's cookies in the first place there is nothing to leave out.
    const StandIn refusing("fail('[generic] a: Requested format is not available')");
    // The settings name firefox, but the caller's own switch already keeps its cookies out, so no
    // second run follows.
    EXPECT_FALSE(refusing.look_up({"-J", "--no-cookies-from-browser"}, settings_with("firefox")));
    EXPECT_EQ(refusing.runs().size(), 1u);
    EXPECT_FALSE(refusing.look_up({"-J"}));
    EXPECT_EQ(refusing.runs().size(), 2u);
}

TEST_F(YtDlpLookupRetries, ABotCheckCountsOnlyForYouTube) {
    // The message holds an apostrophe, so this rule puts it in double quotes. The rule never looks
    // at the address: whether a second run follows is decided by the look-up's own reading of it.
    const StandIn tool("if '--no-cookies-from-browser' not in args: fail(\"Sign in to confirm you're not a bot\")");
    const auto elsewhere = tool.look_up({"-J", "--cookies", "/tmp/none.txt"}, settings_with(), "https://a.example/v");
    ASSERT_FALSE(elsewhere);
    EXPECT_EQ(tool.runs().size(), 1u);
    const auto youtube = tool.look_up({"-J", "--cookies", "/tmp/none.txt"}, settings_with(),
                                      "https://www.youtube.com/watch?v=abc");
    ASSERT_TRUE(youtube) << youtube.error().text();
    EXPECT_TRUE(youtube->cookies_dropped);
    EXPECT_FALSE(holds(tool.runs().back(), "--cookies"));
}

// Debian's yt-dlp against a loopback server that answers only after six
// seconds: the short time-out gives up, the run without it waits.
TEST_F(YtDlpLookupRetries, RealYtDlpWaitsForASlowServerTheSecondTime) {
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    (*server)->put("/slow.mp4", testing::Body::bytes(std::string(4096, 'v')));
    (*server)->set_route("/slow.mp4", {.content_type = "video/mp4", .stall_head = std::chrono::seconds(6)});
    testing::TempFolder folder;
    const fs::path runs = folder.path() / "runs";
    const auto ytdlp = testing::find_program("yt-dlp");
    ASSERT_TRUE(ytdlp);
    // /proc/$$/cmdline is the wrapper shell's own command line, with a NUL after each argument;
    // `tr` makes these spaces and `echo` ends the line. `exec` then puts yt-dlp in the shell's
    // place, so its exit code reaches the look-up directly.
    const fs::path wrapper = test::script(folder.path() / "yt-dlp", "tr '\\0' ' ' < /proc/$$/cmdline >> '" +
                                                                        runs.string() + "'\necho >> '" + runs.string() +
                                                                        "'\nexec '" + ytdlp->string() + "' \"$@\"");
    const auto looked = run_ytdlp_lookup(wrapper, {"-J", "--no-playlist"}, (*server)->url("/slow.mp4"),
                                         std::chrono::seconds(60), settings_with());
    ASSERT_TRUE(looked) << looked.error().text();
    std::vector<std::string> lines;
    std::istringstream in(testing::read_file(runs));
    for (std::string line; std::getline(in, line);) {
        // Unlike StandIn, this wrapper logs calls of any kind, `--version` too, so the look-ups
        // are picked out by their `-J`.
        if (line.find(" -J ") != std::string::npos) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2u);
    // The closing space keeps a value such as 50 from matching. Five seconds is shorter than the
    // server's six, so this run has to fail.
    EXPECT_NE(lines[0].find(" --socket-timeout 5 "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].find("--socket-timeout"), std::string::npos) << lines[1];
}

// Debian's yt-dlp against nginx over TLS with a test CA that only the
// system's store (OpenSSL's, here named by SSL_CERT_FILE) holds.
TEST_F(YtDlpLookupRetries, RealYtDlpTrustsTheSystemsStoreAfterACertificateFailure) {
    testing::TempFolder media;
    media.write("clip.mp4", std::string(4096, 'v'));
    auto server = testing::NginxServer::start(media.path(), {.types = {{"mp4", "video/mp4"}}});
    ASSERT_TRUE(server) << server.error();
    const std::string address = (*server)->https_url("/clip.mp4", testing::CertificateFault::None, "127.0.0.1");
    const auto ytdlp = testing::find_program("yt-dlp");
    ASSERT_TRUE(ytdlp);
    const fs::path ca = media.write("ca.pem", (*server)->ca_pem());
    struct Case {
        bool ca_named;
        bool answered;
    };
    // The refused case goes first because the answered one leaves the switch on; started that way,
    // the refused case could not show that a failed try leaves it off.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.ca_named ? "CA named" : "CA named nowhere");
        const fs::path wrapper = test::script(media.path() / "yt-dlp",
                                              (c.ca_named ? "export SSL_CERT_FILE='" + ca.string() + "'\n" : "") +
                                                  "exec '" + ytdlp->string() + "' \"$@\"");
        const auto looked = run_ytdlp_lookup(wrapper, {"-J", "--no-playlist"}, address, std::chrono::seconds(60),
                                             settings_with());
        EXPECT_EQ(looked.has_value(), c.answered) << (looked ? "" : looked.error().text());
        if (!looked) {
            // Another failure, such as a refused connection, would also give no answer; this makes
            // sure that it was the certificate.
            EXPECT_TRUE(is_certificate_error(looked.error().text())) << looked.error().text();
        }
        EXPECT_EQ(use_system_certificates(), c.answered);
    }
}

// Debian's yt-dlp reading a real Firefox profile under a test HOME: the
// profile's cookie makes the loopback server offer a WebM file where its
// cookie-less answer is MP4, so "-f fmp4" (the generic extractor's id for
// an MP4 answer) fails only with the cookies.
TEST_F(YtDlpLookupRetries, RealYtDlpLeavesOutTheFirefoxCookiesThatMadeTheSiteRefuse) {
    const auto ytdlp = testing::find_program("yt-dlp");
    const auto firefox = testing::find_program("firefox-esr");
    ASSERT_TRUE(ytdlp && firefox);
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    (*server)->put("/visit", testing::Body::bytes("<html><body>set</body></html>"));
    (*server)->set_route("/visit", {.content_type = "text/html",
                                    .extra_headers = {{"Set-Cookie", "gate=open; Max-Age=86400; Path=/"}}});
    (*server)->put("/clip", testing::Body::bytes(std::string(4096, 'v')));
    (*server)->set_request_hook([](const testing::RequestContext& request, testing::RouteOptions& options) {
        if (request.head.path() != "/clip") return;
        const auto cookie = request.head.header("Cookie");
        options.content_type = cookie && cookie->find("gate=open") != std::string_view::npos ? "video/webm" : "video/mp4";
    });

    testing::TempFolder home;
    // Taking a screenshot makes Firefox load the page and then quit, so the profile is written
    // before yt-dlp reads it. The cookie needs its Max-Age: without one it is a session cookie,
    // which Firefox keeps out of the cookie database.
    const auto visited = testing::program_output({"env", "HOME=" + home.path().string(), firefox->string(),
                                                  "--headless", "--screenshot",
                                                  (home.path() / "shot.png").string(), (*server)->url("/visit")});
    ASSERT_TRUE(visited && visited->exit_code == 0) << (visited ? visited->output : visited.error());
    // This Firefox keeps its profiles under XDG's folder; Debian's yt-dlp
    // looks in the older one.
    const fs::path profiles = home.path() / ".config/mozilla/firefox";
    // A Firefox that already uses the older folder needs no link, and making one where something
    // exists would throw.
    if (fs::exists(profiles) && !fs::exists(home.path() / ".mozilla/firefox")) {
        fs::create_directories(home.path() / ".mozilla");
        fs::create_directory_symlink(profiles, home.path() / ".mozilla/firefox");
    }

    const fs::path runs = home.path() / "runs";
    // The exported HOME points yt-dlp at the test profile. Octal 37 is 0x1f, the separator the
    // loop below splits at, so arguments are compared whole.
    const fs::path wrapper = test::script(home.path() / "yt-dlp",
                                          "export HOME='" + home.path().string() + "'\n" +
                                              "tr '\\0' '\\37' < /proc/$$/cmdline >> '" + runs.string() +
                                              "'\necho >> '" + runs.string() + "'\nexec '" + ytdlp->string() +
                                              "' \"$@\"");
    const auto looked = run_ytdlp_lookup(wrapper, {"-J", "-f", "fmp4", "--no-playlist"}, (*server)->url("/clip"),
                                         std::chrono::seconds(60), settings_with("firefox"));
    ASSERT_TRUE(looked) << looked.error().text();
    EXPECT_TRUE(looked->cookies_dropped);
    std::vector<ArgumentList> lookups;
    std::istringstream lines(testing::read_file(runs));
    for (std::string line; std::getline(lines, line);) {
        ArgumentList run;
        std::istringstream items(line);
        for (std::string item; std::getline(items, item, '\x1f');) run.push_back(item);
        if (holds(run, "-J")) lookups.push_back(std::move(run));
    }
    ASSERT_EQ(lookups.size(), 2u);
    EXPECT_TRUE(holds(lookups[0], "--cookies-from-browser"));
    EXPECT_FALSE(holds(lookups[1], "--cookies-from-browser"));
    // The caller's arguments end with the switch, before yt-dlp's fixed options.
    const auto off = std::ranges::find(lookups[1], "--no-cookies-from-browser");
    ASSERT_NE(off, lookups[1].end());
    // Stepping back one is valid here: the logged line begins with the shell and the script's
    // path, so the switch is never its first item.
    EXPECT_EQ(*(off - 1), "--no-playlist");
    const auto cookie_requests = std::ranges::count_if((*server)->requests(), [](const auto& request) {
        return request.head.path() == "/clip" && request.head.header("Cookie");
    });
    // A run may ask for the file more than once, hence a lower bound. It shows that the cookie was
    // read from the profile and sent.
    EXPECT_GE(cookie_requests, 1);
}

TEST(YtDlpLookupArguments, WithoutBrowserCookies) {
    struct Case {
        ArgumentList given;
        ArgumentList expected;
    };
    // An option goes together with its value: a `firefox` or `f.txt` left behind would be read as
    // an address. A switch already present ends up last and is not doubled. In the third case
    // `--cookies` has no value after it, so the removal must stop at the end of the list.
    for (const Case& c : std::vector<Case>{
             {{"--cookies-from-browser", "firefox", "-J"}, {"-J", "--no-cookies-from-browser"}},
             {{"-J", "--cookies", "f.txt", "--no-cookies-from-browser", "-v"}, {"-J", "-v", "--no-cookies-from-browser"}},
             {{"-J", "--cookies"}, {"-J", "--no-cookies-from-browser"}},
             {{}, {"--no-cookies-from-browser"}},
         }) {
        EXPECT_EQ(without_browser_cookies(c.given), c.expected);
    }
}

}  // namespace
}  // namespace harvel::tools
