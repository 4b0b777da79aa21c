// Debian's own yt-dlp, ffmpeg and gallery-dl as real children of the
// runner: their version answers, and yt-dlp's failure on a loopback page
// it can't read, with the cookie-store warning it prints when a browser's
// cookies can't be decrypted. Skipped where a tool is not installed.

#include <gtest/gtest.h>

#include <cctype>

#include "platform/programs/child_program.h"
#include "testing/http_server.h"
#include "tools/proc/js_runtime.h"
#include "tools/proc/run_tool.h"
#include "tools/proc/tool_arguments.h"
#include "tools/proc/tool_search.h"
#include "tools/proc/tool_signs.h"
#include "tools/proc/version_probe.h"
#include "tools/tests/proc_test_support.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A Chrome profile whose one cookie is sealed with a key no keyring holds.
constexpr std::string_view sealed_cookie_profile = R"py(
import os, sqlite3, sys
folder = os.path.join(sys.argv[1], ".config", "google-chrome", "Default")
os.makedirs(folder)
db = sqlite3.connect(os.path.join(folder, "Cookies"))
db.execute("create table meta(key text, value text)")
db.execute("insert into meta values('version', '17')")
db.execute("create table cookies(host_key text, name text, value text, encrypted_value blob, path text,"
           " expires_utc integer, is_secure integer)")
db.execute("insert into cookies values('127.0.0.1', 'a', '', ?, '/', 0, 0)", (b"v11" + bytes(32),))
db.commit()
)py";

class tools_proc_real_tools : public ::testing::Test {
  protected:
    void SetUp() override { harvel::testing::adopt_orphans(); }

    // The base command of both runs. The temporary home decides where yt-dlp looks for a browser's
    // profile, and the two options keep the user's settings and cache out of the result. Callers
    // add their own options, then "--" and the address.
    ToolCommand ytdlp_command(const fs::path& ytdlp, const fs::path& home) {
        ToolCommand command = tool_command(ytdlp);
        // yt-dlp picks its keyring by the desktop; none here.
        command.set("HOME", home.string());
        command.set("XDG_CURRENT_DESKTOP", "");
        command.set("DESKTOP_SESSION", "");
        command.arguments.emplace_back("--ignore-config");
        command.arguments.emplace_back("--no-cache-dir");
        return command;
    }
};

TEST_F(tools_proc_real_tools, TheirVersionAnswers) {
    // Set once a tool is found. GTEST_SKIP returns from the test, so calling it inside the loop at
    // the first absent tool would leave the later ones untried.
    bool any = false;
    for (const Tool tool : all_tools) {
        const auto found = find_on_path(tool_name(tool));
        if (!found) continue;
        any = true;
        const auto probed = probe_tool_version(tool, found->exe, probe_time_limit);
        // The result is dereferenced below, so a failed probe has to end the test here.
        ASSERT_TRUE(probed) << tool_name(tool) << ": " << probed.error().text();
        // The version must be the bare number, without a leading word or "v". The cast is needed
        // because isdigit is undefined for negative char values.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(probed->version.front()))) << probed->version;
        EXPECT_EQ(probed->exe, found->exe);
    }
    if (!any) GTEST_SKIP() << "none of yt-dlp, ffmpeg and gallery-dl is installed";
}

TEST_F(tools_proc_real_tools, AnOldYtDlpIsNeverToldOfARuntime) {
    const auto ytdlp = find_on_path("yt-dlp");
    if (!ytdlp) GTEST_SKIP() << "yt-dlp is not installed";
    const auto version = probe_tool_version(Tool::YtDlp, ytdlp->exe);
    ASSERT_TRUE(version);
    // Only a yt-dlp without the option goes on. For a newer one the answer would depend on which
    // runtimes this machine has.
    if (knows_js_runtimes(version->version)) GTEST_SKIP() << "this yt-dlp knows --js-runtimes";
    EXPECT_FALSE(js_runtime_args(ytdlp->exe));
}

// Runs yt-dlp twice on the same page with the same home, first without and then with the browser's
// cookies, so the note in parentheses is the only difference between the two messages.
TEST_F(tools_proc_real_tools, YtDlpsLastErrorLineWithItsCookieStoreWarning) {
    const auto ytdlp = find_on_path("yt-dlp");
    if (!ytdlp) GTEST_SKIP() << "yt-dlp is not installed";
    auto server = harvel::testing::HttpServer::start();
    ASSERT_TRUE(server);
    (*server)->put("/page.html", harvel::testing::Body::bytes("<html><body>no video here</body></html>"));
    // The page is declared as HTML so that yt-dlp takes it for a web page to search and not for a
    // media file.
    harvel::testing::RouteOptions html;
    html.content_type = "text/html";
    (*server)->set_route("/page.html", html);
    const std::string page = (*server)->url("/page.html");
    harvel::testing::TempFolder home;

    ToolCommand plain = ytdlp_command(ytdlp->exe, home.path());
    plain.arguments.emplace_back("--");
    plain.arguments.push_back(check_argument(page).value());
    const auto failed = run_tool(std::move(plain), "yt-dlp", 60s);
    ASSERT_FALSE(failed);
    // Compared whole: without the cookie option no note may follow the address.
    EXPECT_EQ(failed.error().text(), "yt-dlp failed: Unsupported URL: " + page);

    // With -c, Python's argv[0] is "-c" and the home folder becomes argv[1]. The script's makedirs
    // fails if the profile exists, so it can run only once for each home.
    const auto made = platform::run_program({"/usr/bin/python3", "-c", std::string(sealed_cookie_profile),
                                             home.path().string()},
                                            platform::ProgramLookup::exact);
    // Two things can go wrong: the program doesn't start, or the script raises an exception and
    // Python ends with a nonzero status.
    ASSERT_TRUE(made && *made == 0) << "python3 could not write the cookie store";
    // Built anew because the first command was moved into its run.
    ToolCommand with_cookies = ytdlp_command(ytdlp->exe, home.path());
    for (const char* argument : {"--cookies-from-browser", "chrome", "--"}) with_cookies.arguments.emplace_back(argument);
    with_cookies.arguments.push_back(page);
    const auto noted = run_tool(std::move(with_cookies), "yt-dlp", 60s);
    ASSERT_FALSE(noted);
    const std::string text = noted.error().text();
    // The lead ends with the opening parenthesis, so what follows it in the message is the warning
    // and the closing one.
    const std::string lead = "yt-dlp failed: Unsupported URL: " + page + " (";
    ASSERT_TRUE(text.starts_with(lead) && text.ends_with(")")) << text;
    // The warning is checked by its kind and not word for word, since its wording belongs to the
    // installed yt-dlp. The closing parenthesis is still part of the text passed here.
    EXPECT_TRUE(is_cookie_store_error(text.substr(lead.size()))) << text;
}

}  // namespace
}  // namespace harvel::tools
