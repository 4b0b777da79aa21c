// The yt-dlp installer against a loopback code host, nginx over TLS: a
// release answer, a checksum list signed with a throw-away key
// (QRV_TEST_KEYS, honoured while QRV_TEST_RELEASES names this computer) and
// the build, a copy of Debian's yt-dlp so that the installed program runs.
// Each case is checked on nginx's access log as well as on the outcome.

#include <sys/stat.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/dns.h"
#include "platform/programs/child_program.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/fetch.h"
#include "tools/own_copy.h"
#include "tools/proc/run_tool.h"
#include "tools/proc/tool_arguments.h"
#include "tools/programs.h"
#include "tools/tests/install/code_host.h"
#include "tools/tests/release_test_support.h"
#include "tools/tools_folder.h"
#include "tools/ytdlp_install.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using harvel::testing::Body;
using harvel::testing::HttpServer;
using harvel::testing::RouteOptions;
using namespace std::chrono_literals;

// Drives the installer through first install, update, refusal, resumed download and repair, each
// on a fresh data folder. publish() lays out a whole release, with switches to leave out one proof
// at a time, and then marks the logs of both servers; install() runs the installer on it, and
// asked() gives what was fetched since the mark. The list, the signature and the release answer
// come from nginx in each case, while the build can be moved to the loopback server, whose routes
// can break off an answer. Fields that shape the release, asset_ and build_on_loopback_, have to
// be set before publish().
constexpr std::string_view release_path = "/repos/yt-dlp/yt-dlp/releases/latest";

// A single-file program that answers "--version" as Debian's yt-dlp does.
std::string program_bytes() { return program_copy("/usr/bin/yt-dlp", "#!/bin/sh\necho 2023.03.04\n"); }

engine::DownloadOptions options() { return test::one_connection_options(); }

// The servers and nginx's files outlive a case, the data folder doesn't. A tag can therefore be
// published again over its old files, within a case or by a later one.
class YtDlpInstall : public ::testing::Test {
  protected:
    fs::path tools() const { return data_.path() / "tools"; }
    fs::path folder() const { return tool_folder(tools(), Tool::YtDlp); }

    // Publishes on nginx a release of `tag` whose build holds `bytes`,
    // signed by `who`; `sign` false leaves the signature out, `listed` false
    // the build's line in the list. The build is served by the loopback
    // server instead while `build_on_loopback_` is set.
    void publish(const std::string& tag, const std::string& bytes, const std::string& who = "publisher",
                 bool sign = true, bool listed = true) {
        const std::string files = "/" + tag + "/";
        fs::create_directories(nginx_root / tag);
        // A line is the checksum in hex, two spaces and the file's name, as sha256sum writes it.
        // The unlisted variant still has a line for another file, so the list is signed and not
        // empty but says nothing of the build.
        const std::string list = listed ? sha256_hex(sha256_bytes(bytes)) + "  " + asset_ + "\n" : "00  other\n";
        const fs::path list_file = nginx_root / tag / "SHA2-256SUMS";
        harvel::testing::write_file(list_file, list);
        std::string assets = asset_entry("SHA2-256SUMS", code_host_nginx->https_url(files + "SHA2-256SUMS"));
        const fs::path signature = nginx_root / tag / "SHA2-256SUMS.sig";
        std::error_code ignored;
        // An earlier publish of the same tag may have left a signature here, which would otherwise
        // still be served when `sign` is false. The error is ignored because the first time there
        // is nothing to remove.
        fs::remove(signature, ignored);
        if (sign) {
            // Has to follow the writing of the list, since the signature is made over the file on
            // disk.
            sign_file(who, list_file, signature);
            assets += ", " + asset_entry("SHA2-256SUMS.sig", code_host_nginx->https_url(files + "SHA2-256SUMS.sig"));
        }
        if (build_on_loopback_) {
            code_host->put(files + asset_, Body::bytes(bytes));
            assets += ", " + asset_entry(asset_, code_host->url(files + asset_));
        } else {
            harvel::testing::write_file(nginx_root / tag / asset_, bytes);
            assets += ", " + asset_entry(asset_, code_host_nginx->https_url(files + asset_));
        }
        fs::create_directories((nginx_root / release_path.substr(1)).parent_path());
        // The release answer is a plain file at the path of the API call, so nginx serves it like
        // any other, and each publish replaces the one before as the latest.
        harvel::testing::write_file(nginx_root / release_path.substr(1),
                                    R"({"tag_name": ")" + tag + R"(", "assets": [)" + assets + "]}");
        // Both marks are needed, as the build may come from either server.
        seen_log_ = code_host_nginx->access_log().size();
        seen_requests_ = code_host->requests().size();
    }

    // The paths asked for since the last publish, of nginx, then of the
    // loopback server.
    std::vector<std::string> asked() const {
        std::vector<std::string> paths = nginx_paths_since(seen_log_);
        const auto requests = code_host->requests();
        // Requests are appended by server, so the order in the result tells the order in time only
        // within one server.
        for (std::size_t i = seen_requests_; i < requests.size(); ++i) paths.push_back(requests[i].head.target);
        return paths;
    }
    bool asked_for_build() const {
        for (const auto& path : asked()) {
            // The slash makes this a match of the whole file name, not just of its ending.
            if (path.ends_with("/" + asset_)) return true;
        }
        return false;
    }

    std::expected<Installed, InstallError> install() {
        // Takes asset_ as it is at the call, so a case that changes it gets the same name in the
        // release and in the installer's request.
        YtDlpSource source{"https://code-host.invalid" + std::string(release_path), asset_};
        return engine::test::run_async(install_ytdlp_from(tools(), source, options(), std::nullopt));
    }

    harvel::testing::TempFolder data_;
    std::size_t seen_log_ = 0;
    std::size_t seen_requests_ = 0;
    std::string asset_ = "yt-dlp_linux";
    bool build_on_loopback_ = false;
};

TEST_F(YtDlpInstall, AFirstInstallPlacesARunningProgramAndLeavesNoDownload) {
    publish("2025.01.15", program_bytes());
    const auto installed = install();
    ASSERT_TRUE(installed) << installed.error().text();
    // The build is published as yt-dlp_linux but placed under the plain name yt-dlp, in a folder
    // named after the tag.
    const fs::path program = folder() / "2025.01.15" / "yt-dlp";
    EXPECT_EQ(*installed, (Installed{"2025.01.15", program}));
    EXPECT_EQ(installed_ytdlp(tools()), installed.value());
    struct stat facts {};
    ASSERT_EQ(::stat(program.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0755u);
    // Started through the same tool_command() and run_tool_stdout() that the tools library offers,
    // not through the test helper, so the placed file has to work with those too.
    ToolCommand command = tool_command(program);
    command.arguments.emplace_back("--version");
    const auto answer = run_tool_stdout(std::move(command), "yt-dlp", 60s);
    ASSERT_TRUE(answer) << answer.error().text();
    // The copied program reports its own version; 2025.01.15 above comes from the release's tag.
    EXPECT_EQ(*answer, "2023.03.04\n");
    auto origin = harvel::testing::program_output(
        {"getfattr", "--absolute-names", "--only-values", "-n", "user.xdg.origin.url", program.string()});
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->output, code_host_nginx->https_url("/2025.01.15/yt-dlp_linux"));
    for (const auto& entry : fs::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        // Neither the finished download nor the partial file and state file beside it may stay
        // once the program is in place.
        EXPECT_FALSE(name.ends_with(".download") || name.ends_with(".qrv.part") || name.ends_with(".qrv.json")) << name;
    }
    // The build is asked for last, after the list and the signature that prove it.
    EXPECT_EQ(asked(), (std::vector<std::string>{std::string(release_path), "/2025.01.15/SHA2-256SUMS",
                                                 "/2025.01.15/SHA2-256SUMS.sig", "/2025.01.15/yt-dlp_linux"}));
}

TEST_F(YtDlpInstall, ACurrentCopyOnlyAsksForTheReleaseAndANewerOneKeepsThePrevious) {
    publish("2025.01.15", program_bytes());
    ASSERT_TRUE(install());
    // Publishes the same release again only to move the marks, so that the first install's four
    // requests are not counted below.
    publish("2025.01.15", program_bytes());
    ASSERT_TRUE(install());
    EXPECT_EQ(asked(), std::vector<std::string>{std::string(release_path)});

    for (const char* tag : {"2025.02.01", "2025.03.01"}) {
        // The added line gives each build a checksum of its own.
        publish(tag, program_bytes() + "# " + tag + "\n");
        const auto installed = install();
        ASSERT_TRUE(installed) << installed.error().text();
        EXPECT_EQ(installed->version, tag);
    }
    // Three versions were installed in turn. After 2025.03.01 the one before it, 2025.02.01, is
    // kept and 2025.01.15 is gone, so at most one step back remains on disk.
    EXPECT_FALSE(fs::exists(folder() / "2025.01.15"));
    EXPECT_TRUE(fs::exists(folder() / "2025.02.01" / "yt-dlp"));
    EXPECT_TRUE(fs::exists(folder() / "2025.03.01" / "yt-dlp"));
}

TEST_F(YtDlpInstall, AChosenProgramNeedsNoNetwork) {
    publish("2025.01.15", program_bytes());
    fs::create_directories(data_.path() / "mine");
    const fs::path mine = data_.write("mine/yt-dlp", "#!/bin/sh\necho 2024.01.01\n");
    Programs programs;
    programs.ytdlp = Installed{"2024.01.01", mine};
    ASSERT_TRUE(programs.save(tools()));
    EXPECT_EQ(install().value(), programs.ytdlp.value());
    EXPECT_TRUE(asked().empty());
    // The saved choice still names the file, so the installer has to notice that it is missing and
    // go on to the release.
    fs::remove(mine);
    const auto installed = install();
    ASSERT_TRUE(installed) << installed.error().text();
    EXPECT_EQ(installed->version, "2025.01.15") << "a chosen program that is gone is passed over";
}

TEST_F(YtDlpInstall, AnUnprovenListNeverFetchesTheBuild) {
    // Each case breaks one link of the proof and keeps the others whole, so the expected text
    // shows which check refused; it also labels the failing case.
    struct Case {
        std::string who;
        bool sign;
        bool listed;
        std::string text;
    };
    const Case cases[] = {
        {"publisher", false, true, "the release has no file SHA2-256SUMS.sig"},
        {"stranger", true, true, "the release's checksum list is not signed by yt-dlp's key"},
        {"publisher", true, false, "the release's checksum list has no line for yt-dlp_linux"},
    };
    for (const Case& c : cases) {
        publish("2025.01.15", program_bytes(), c.who, c.sign, c.listed);
        const auto refused = install();
        ASSERT_FALSE(refused) << c.text;
        EXPECT_EQ(refused.error().text(), c.text);
        // Holds for all three: the build is not requested until the signature is verified and a
        // line for it is found.
        EXPECT_FALSE(asked_for_build()) << c.text;
        EXPECT_FALSE(installed_ytdlp(tools()));
    }
}

TEST_F(YtDlpInstall, ABuildChangedAfterSigningLeavesNothing) {
    publish("2025.01.15", program_bytes());
    // Changed behind the signed list, which still carries the checksum of the old bytes. This can
    // only be noticed once the build has been fetched, hence the request expected below.
    harvel::testing::write_file(nginx_root / "2025.01.15" / "yt-dlp_linux", program_bytes() + "# changed\n");
    const auto refused = install();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "the downloaded program doesn't match its signed checksum");
    EXPECT_TRUE(asked_for_build());
    // Without an error code this loop throws if the folder is missing, so it also relies on the
    // download having created it.
    for (const auto& entry : fs::directory_iterator(folder()))
        EXPECT_EQ(entry.path().filename(), ".lock") << entry.path();
}

TEST_F(YtDlpInstall, ACutBuildIsResumedByTheNextRun) {
    // The padding makes the build longer than the 100,000 bytes at which the answer is cut,
    // however short the program is. It is one long shell comment at the end.
    const std::string bytes = program_bytes() + std::string(300'000, '#') + "\n";
    build_on_loopback_ = true;
    publish("2025.01.15", bytes);
    RouteOptions cut;
    cut.cut = harvel::testing::Cut{100'000};
    code_host->set_route("/2025.01.15/yt-dlp_linux", cut);
    const auto failed = install();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().text().starts_with("the download from 127.0.0.1 failed: ")) << failed.error().text();
    // The download is named after the first 16 hex digits of the build's checksum, so the next run
    // for the same bytes arrives at the same name and finds what was left there.
    const fs::path destination = folder() / ("yt-dlp-" + sha256_hex(sha256_bytes(bytes)).substr(0, 16) + ".download");
    // The bytes so far may lie under either name, but the state file has to be there in both
    // cases, or the next run could not carry on.
    EXPECT_TRUE(fs::exists(engine::part_path(destination)) || fs::exists(destination));
    EXPECT_TRUE(fs::exists(engine::state_path(destination)));

    // Lifts the cut without publishing again, so the second run meets the same release and the
    // same checksum.
    code_host->set_route("/2025.01.15/yt-dlp_linux", RouteOptions{});
    const auto installed = install();
    ASSERT_TRUE(installed) << installed.error().text();
    EXPECT_EQ(harvel::testing::read_file(installed->exe), bytes);
    const auto requests = code_host->requests();
    // Equal bytes alone would also result from a fresh download. The Range header in the last
    // request, which is for the build as nothing else here is served by this server, shows that
    // the run resumed.
    EXPECT_NE(requests.back().raw_head.find("Range: bytes="), std::string::npos) << requests.back().raw_head;
}

TEST_F(YtDlpInstall, AOneFolderBuildIsUnpackedAndADamagedCopyReplaced) {
    if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
    const fs::path build = data_.path() / "build";
    fs::create_directories(build / "_internal");
    harvel::testing::write_file(build / "yt-dlp", program_bytes());
    harvel::testing::write_file(build / "_internal" / "library", "library");
    const fs::path zip = data_.path() / "yt-dlp_test.zip";
    // -C makes the entries relative to the build folder, so yt-dlp and _internal lie at the top of
    // the archive and not below a folder.
    const auto made = platform::run_program(
        {"/usr/bin/bsdtar", "--format", "zip", "-cf", zip.string(), "-C", build.string(), "yt-dlp", "_internal"},
        platform::ProgramLookup::exact);
    // Two things can go wrong: the program may not start, or it may end with a status other than
    // 0.
    ASSERT_TRUE(made && *made == 0);
    asset_ = "yt-dlp_test.zip";
    publish("2025.01.15", harvel::testing::read_file(zip));
    const auto installed = install();
    ASSERT_TRUE(installed) << installed.error().text();
    EXPECT_EQ(installed->exe, folder() / "2025.01.15" / "yt-dlp");
    EXPECT_TRUE(fs::is_directory(folder() / "2025.01.15" / "_internal"));

    // The program file itself stays, so a look at yt-dlp alone would not show the damage; the
    // installer has to notice that a part beside it is gone.
    fs::remove_all(folder() / "2025.01.15" / "_internal");
    // Same tag and same archive, published again so that asked_for_build() below speaks of the
    // second install only.
    publish("2025.01.15", harvel::testing::read_file(zip));
    const auto again = install();
    ASSERT_TRUE(again) << again.error().text();
    // The replacement goes into a new folder with "-2" added, not into the damaged one, although
    // the version is unchanged.
    EXPECT_EQ(again->exe, folder() / "2025.01.15-2" / "yt-dlp");
    EXPECT_TRUE(asked_for_build());
}

}  // namespace
}  // namespace harvel::tools

