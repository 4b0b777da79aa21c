// The ffmpeg installer against the loopback code host. On this system it
// takes no build and answers the system's ffmpeg; the release road is
// driven with a processor word of the test's: a list of five releases,
// builds zipped by bsdtar (a "bin" program in one folder, ffprobe in
// another, a link beside them), and the code host's digests held against
// the unsigned list.

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

#include "engine/tests/rig/dns.h"
#include "platform/programs/child_program.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/ffmpeg_install.h"
#include "tools/own_copy.h"
#include "tools/programs.h"
#include "tools/tests/install/code_host.h"
#include "tools/tests/release_test_support.h"
#include "tools/tools_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view builds_path = "/repos/ffmpeg-builds/releases";
constexpr std::string_view test_arch = "linux64";

// build_name("7.1-latest", "7.1") gives "ffmpeg-n7.1-latest-linux64-lgpl-shared-7.1.zip".
std::string build_name(std::string_view head, std::string_view branch) {
    return "ffmpeg-n" + std::string(head) + "-" + std::string(test_arch) + "-lgpl-shared-" + std::string(branch) +
           ".zip";
}

// One release of the list as the test writes it.
struct TestRelease {
    // The day becomes the last part of the installed version: 2025-02-01 on branch 7.1 gives
    // "7.1.20250201".
    std::string published_at;
    std::vector<std::string> builds;  // file names, in the answer's order
    bool with_list = true;
};

// Each test gets a new fixture, with an empty data folder and counters at zero, while nginx and
// its folder are shared by all tests of the process. Because published_ starts again, a test can
// name a folder such as "/ffmpeg-files/3/" outright.
class FfmpegInstall : public ::testing::Test {
  protected:
    fs::path tools() const { return data_.path() / "tools"; }
    fs::path folder() const { return tool_folder(tools(), Tool::Ffmpeg); }

    // A build zip whose "x/bin/ffmpeg" prints `word`; without `with_ffmpeg`
    // its bin folders hold ffprobe alone.
    std::string make_build(const std::string& word, bool with_ffmpeg = true) {
        // The count gives each build its own tree and zip, so files of an earlier build cannot
        // slip into a later one.
        const fs::path tree = data_.path() / ("tree-" + std::to_string(++made_));
        fs::create_directories(tree / "x" / "bin");
        fs::create_directories(tree / "y" / "bin");
        if (with_ffmpeg) harvel::testing::write_file(tree / "x" / "bin" / "ffmpeg", "#!/bin/sh\necho " + word + "\n");
        ::chmod((tree / "x" / "bin" / "ffmpeg").c_str(), 0755);
        harvel::testing::write_file(tree / "y" / "bin" / "ffprobe", "#!/bin/sh\necho probe\n");
        harvel::testing::write_file(tree / "x" / "README.txt", "not a program\n");
        // The installer has to leave this link out; the test of the newest release checks that no
        // ffplay reaches the version folder.
        fs::create_symlink("/etc/passwd", tree / "x" / "bin" / "ffplay");
        const fs::path zip = data_.path() / ("build-" + std::to_string(made_) + ".zip");
        // -C makes the entries start at "x/" and "y/" instead of carrying the temporary folder's
        // path into the archive.
        const auto ran = platform::run_program(
            {"/usr/bin/bsdtar", "--format", "zip", "-cf", zip.string(), "-C", tree.string(), "x", "y"},
            platform::ProgramLookup::exact);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // failure the test goes on with whatever the zip file holds.
        EXPECT_TRUE(ran && *ran == 0);
        return harvel::testing::read_file(zip);
    }

    // Serves `releases` as the list, each build holding `bytes[name]`; the
    // digests the code host gives come from `digests` (absent: none).
    void publish(const std::vector<TestRelease>& releases, const std::map<std::string, std::string>& bytes,
                 const std::map<std::string, std::string>& digests = {}) {
        std::string list = "[";
        for (std::size_t r = 0; r < releases.size(); ++r) {
            // Releases are numbered in the order they are listed, across all publish calls of one
            // test, so the third release of the first call lies in "/ffmpeg-files/3/".
            const std::string files = "/ffmpeg-files/" + std::to_string(++published_) + "/";
            const fs::path here = nginx_root / files.substr(1);
            fs::create_directories(here);
            std::string sums;
            std::string assets;
            for (const auto& name : releases[r].builds) {
                // at() throws for a build without bytes, so a mistyped name ends the test instead
                // of publishing an empty file.
                const std::string& content = bytes.at(name);
                harvel::testing::write_file(here / name, content);
                // The list's sum is taken from the real content, whatever digest the answer gives,
                // which lets a test make the two disagree.
                sums += sha256_hex(sha256_bytes(content)) + "  " + name + "\n";
                if (!assets.empty()) assets += ", ";
                assets += R"({"name": ")" + name + R"(", "browser_download_url": ")" +
                          code_host_nginx->https_url(files + name) + "\"";
                if (auto digest = digests.find(name); digest != digests.end())
                    assets += R"(, "digest": ")" + digest->second + "\"";
                assets += "}";
            }
            // Without a list neither the file nor its entry exists, so the installer can tell from
            // the answer alone that the release cannot be checked.
            if (releases[r].with_list) {
                harvel::testing::write_file(here / "checksums.sha256", sums);
                if (!assets.empty()) assets += ", ";
                assets += asset_entry("checksums.sha256", code_host_nginx->https_url(files + "checksums.sha256"));
            }
            if (r > 0) list += ", ";
            list += R"({"published_at": ")" + releases[r].published_at + R"(", "assets": [)" + assets + "]}";
        }
        // The answer is a plain file at the path of the request. nginx picks the file by path, so
        // "?per_page=5" changes nothing in the answer but still shows in the log.
        const fs::path answer = nginx_root / builds_path.substr(1);
        fs::create_directories(answer.parent_path());
        harvel::testing::write_file(answer, list + "]");
        // Taken last, so that asked() gives only the requests made after this publish.
        seen_ = code_host_nginx->access_log().size();
    }

    std::vector<std::string> asked() const { return nginx_paths_since(seen_); }
    bool asked_for_a_build() const {
        for (const auto& path : asked()) {
            if (path.ends_with(".zip")) return true;
        }
        return false;
    }

    std::expected<Installed, InstallError> install(const fs::path& where) {
        // Names under .invalid are reserved and never resolve, so the answer can come only from
        // the test's nginx, where asked() shows this same path and query.
        FfmpegSource source{"https://code-host.invalid" + std::string(builds_path) + "?per_page=5",
                            std::string(test_arch)};
        // Runs the installer to its end before returning, so its requests and files can be checked
        // straight away.
        return engine::test::run_async(install_ffmpeg_from(where, source, test::one_connection_options(), std::nullopt));
    }
    std::expected<Installed, InstallError> install() { return install(tools()); }

    // Looks only at the direct entries of the tool folder. A folder that does not exist sets the
    // error and ends the loop at once, which counts as holding no archive: a refused install may
    // never have made it.
    void expect_no_archive(const fs::path& where) const {
        std::error_code error;
        for (fs::directory_iterator it(tool_folder(where, Tool::Ffmpeg), error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            EXPECT_FALSE(name.ends_with(".zip") || name.ends_with(".qrv.part") || name.ends_with(".qrv.json")) << name;
        }
    }

    harvel::testing::TempFolder data_;
    std::size_t seen_ = 0;
    int published_ = 0;
    int made_ = 0;
};

TEST_F(FfmpegInstall, TheNewestReleaseWithAListGivesItsLaterBuildFlatAndRunning) {
    if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
    const std::string first = build_name("7.1-latest", "7.1");
    const std::string later = build_name("7.1.1-12-gabc123", "7.1");
    const std::string older_branch = build_name("7.0-latest", "7.0");
    const std::string unlisted = build_name("7.2-latest", "7.2");
    const std::map<std::string, std::string> bytes{{first, make_build("first")},
                                                   {later, make_build("later")},
                                                   {older_branch, make_build("older")},
                                                   {unlisted, make_build("unlisted")}};
    // The releases are out of date order on purpose. March is the newest but has no checksum list,
    // so February is taken. There branch 7.1 wins over 7.0, and of its two builds the one listed
    // later is chosen.
    publish({{"2025-01-10T00:00:00Z", {older_branch}},
             {"2025-03-01T00:00:00Z", {unlisted}, false},
             {"2025-02-01T12:00:00Z", {older_branch, first, later}},
             {"2024-12-01T00:00:00Z", {older_branch}},
             {"2024-11-01T00:00:00Z", {}}},
            bytes);
    const auto installed = install();
    ASSERT_TRUE(installed) << installed.error().text();
    const fs::path version_folder = folder() / "7.1.20250201";
    EXPECT_EQ(*installed, (Installed{"7.1.20250201", version_folder / "ffmpeg"}));
    // The installed copy must also be found afterwards from the tools folder alone, with the same
    // version and path.
    EXPECT_EQ(installed_ffmpeg(tools()), installed.value());
    // Each build's program prints its own word, so the output proves which archive was unpacked
    // and that the file can run.
    const auto ran = harvel::testing::program_output({installed->exe.string()});
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->output, "later\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(version_folder)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ffmpeg", "ffprobe"})) << "bin files flat, the link passed over";
    struct stat facts {};
    ASSERT_EQ(::stat(installed->exe.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0755u);
    expect_no_archive(tools());
    // The whole log in order: the release list, the checksums of the third release and one build.
    // A request for the March release or for a second build would show here.
    EXPECT_EQ(asked(), (std::vector<std::string>{std::string(builds_path) + "?per_page=5",
                                                 "/ffmpeg-files/3/checksums.sha256", "/ffmpeg-files/3/" + later}));

    // The same build again is current: only the list is asked for. A later
    // date of the same branch is newer.
    publish({{"2025-02-01T12:00:00Z", {later}}}, bytes);
    // The install still stands from above, and publish has moved the mark in the log, so the
    // single request below belongs to this call.
    EXPECT_EQ(install().value(), installed.value());
    EXPECT_EQ(asked(), std::vector<std::string>{std::string(builds_path) + "?per_page=5"});
    publish({{"2025-02-09T00:00:00Z", {later}}}, bytes);
    const auto newer = install();
    ASSERT_TRUE(newer) << newer.error().text();
    EXPECT_EQ(newer->version, "7.1.20250209");
    EXPECT_TRUE(fs::exists(version_folder)) << "the previous copy is kept";
}

TEST_F(FfmpegInstall, TheCodeHostsDigestIsHeldAgainstTheList) {
    if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
    const std::string name = build_name("7.1-latest", "7.1");
    const std::string zip = make_build("x");
    const std::string hex = sha256_hex(sha256_bytes(zip));
    struct Case {
        std::optional<std::string> digest;
        bool installs;
    };
    // A sha256 digest must equal the list's sum, so another sum, 64 characters that are not hex
    // and a sum two digits short are all refused. A digest of another kind or none at all is not
    // compared, and the list alone decides.
    const Case cases[] = {
        {"sha256:" + hex, true},
        {"sha256:" + sha256_hex(sha256_bytes("other")), false},
        {"sha256:" + std::string(64, 'z'), false},
        {"sha256:" + hex.substr(0, 62), false},
        {"sha1:" + std::string(40, '0'), true},
        {std::nullopt, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        std::map<std::string, std::string> digests;
        if (c.digest) digests[name] = *c.digest;
        publish({{"2025-02-01T00:00:00Z", {name}}}, {{name, zip}}, digests);
        // Each case gets a tools folder of its own. In a shared one the first install would
        // already be current, and the later cases would download nothing.
        const fs::path where = data_.path() / ("round-" + std::to_string(++round)) / "tools";
        const auto outcome = install(where);
        const std::string label = c.digest.value_or("none");
        EXPECT_EQ(outcome.has_value(), c.installs) << label;
        // A refused digest must stop the install before the download: the two sums are compared
        // first, and the zip is never asked for.
        EXPECT_EQ(asked_for_a_build(), c.installs) << label;
        // The second condition keeps error() from being read when an install wrongly succeeds; the
        // check above has then already reported it.
        if (!c.installs && !outcome) {
            EXPECT_EQ(outcome.error().text(), "the downloaded program doesn't match its signed checksum") << label;
        }
        expect_no_archive(where);
    }
}

TEST_F(FfmpegInstall, ABuildWithoutFfmpegFailsAndItsArchiveIsGone) {
    if (!fs::exists("/usr/bin/bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
    const std::string name = build_name("7.1-latest", "7.1");
    // The archive matches its checksum, so the failure comes only after the download, once the
    // unpacked files turn out to hold ffprobe alone. Archive and version must both be gone by
    // then.
    publish({{"2025-02-01T00:00:00Z", {name}}}, {{name, make_build("x", false)}});
    const auto refused = install();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "the release's archive holds no ffmpeg");
    expect_no_archive(tools());
    EXPECT_FALSE(installed_ffmpeg(tools()));
}

TEST_F(FfmpegInstall, AListWithoutAUsableReleaseOrLineDownloadsNothing) {
    const std::string name = build_name("7.1-latest", "7.1");
    // Each release lacks one thing: the newer has a linux64 build but no checksum list, the older
    // has a list but only a win64 build. The content "zip" is no archive, which does not matter
    // because no build may be fetched.
    publish({{"2025-02-01T00:00:00Z", {name}, false}, {"2025-01-01T00:00:00Z", {"ffmpeg-n7.1-latest-win64-lgpl-shared-7.1.zip"}}},
            {{name, "zip"}, {"ffmpeg-n7.1-latest-win64-lgpl-shared-7.1.zip", "zip"}});
    auto refused = install();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "the release has no ffmpeg build for linux64");

    publish({{"2025-02-01T00:00:00Z", {name}}}, {{name, "zip"}});
    // Replaces the list that publish has just written. published_ is still the number of that
    // release, so the path is the one the answer names.
    harvel::testing::write_file(nginx_root / "ffmpeg-files" / std::to_string(published_) / "checksums.sha256",
                                std::string(64, '0') + "  another.zip\n");
    refused = install();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "the release's checksum list has no line for " + name);
    // The list of releases and the checksum list may be fetched, so only builds are ruled out
    // here, not every request.
    EXPECT_FALSE(asked_for_a_build());
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(FfmpegInstall, AChosenFfmpegNeedsNoNetwork) {
    const std::string name = build_name("7.1-latest", "7.1");
    // A usable release is on offer, so an installer that did look at the network would leave a
    // request in the log.
    publish({{"2025-02-01T00:00:00Z", {name}}}, {{name, "zip"}});
    const fs::path mine = data_.write("my-ffmpeg", "#!/bin/sh\n");
    Programs programs;
    // The version is older than the one published: a saved choice is answered as it is, not
    // replaced by a newer build.
    programs.ffmpeg = Installed{"6.0", mine};
    ASSERT_TRUE(programs.save(tools()));
    EXPECT_EQ(install().value(), programs.ffmpeg.value());
    EXPECT_TRUE(asked().empty());
}

TEST_F(FfmpegInstall, WithoutBuildsForThisSystemTheSystemsFfmpegIsTheAnswer) {
    if (!built_ffmpeg_source().arch.empty()) GTEST_SKIP() << "this build takes ffmpeg builds";
    if (!fs::exists("/usr/bin/ffmpeg")) GTEST_SKIP() << "Debian's ffmpeg is not installed";
    // An empty list of releases, published to set the mark in the log, so that the last check
    // covers both installs below.
    publish({}, {});
    ::setenv("HOME", data_.path().c_str(), 1);
    ::setenv("PATH", "/usr/bin", 1);
    const auto found =
        engine::test::run_async(install_ffmpeg(tools(), test::one_connection_options(), std::nullopt));
    ASSERT_TRUE(found) << found.error().text();
    // The word "system" stands where a release's version would, and the path is the program found
    // through PATH.
    EXPECT_EQ(*found, (Installed{"system", "/usr/bin/ffmpeg"}));

    // With an empty folder as the whole PATH no ffmpeg can be found, even though Debian's is
    // installed.
    harvel::testing::TempFolder empty;
    ::setenv("PATH", empty.path().c_str(), 1);
    const auto none = engine::test::run_async(install_ffmpeg(tools(), test::one_connection_options(), std::nullopt));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().text(),
              "Harvel brings no ffmpeg of its own for this system: install Debian's ffmpeg (`apt install ffmpeg`), "
              "or choose your own ffmpeg in Helpers");
    EXPECT_TRUE(asked().empty());
}

}  // namespace
}  // namespace harvel::tools
