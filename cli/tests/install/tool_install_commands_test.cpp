// `install-ytdlp`, `install-ffmpeg` and `install-gallery-dl` as a user runs
// them: the built harvel-cli with a data folder of its own, against the
// installer tests' code host (nginx over TLS, lists signed with throw-away
// keys). The releases are put where the build's addresses point, on the
// code host's scheme, host and port; the programs are copies of Debian's,
// so that the placed ones run.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/url.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/release_addresses.h"
#include "tools/signed_lists.h"
#include "tools/tests/install/code_host.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;
using harvel::tools::code_host_nginx;

// A safety net for a program that hangs, not a measure of speed.
constexpr auto command_limit = std::chrono::minutes(3);

// The code stays -1 when the program gives no exit code within command_limit.
struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

std::string address_path(const std::string& address) {
    const auto url = engine::Url::parse(address);
    return url ? url->path() : std::string();
}

// The same path serves twice: publish_ytdlp puts the release there, and the tests look for it
// among the paths nginx logged.
std::string ytdlp_release_path() { return address_path(tools::built_ytdlp_source().release); }
std::string gallery_release_path() { return address_path(tools::built_gallery_dl_source().release); }

// A test publishes a release on the shared code host, runs harvel-cli against it, then checks
// three things: the exit code and streams, the requests nginx logged since the mark in seen_, and
// what lies in the data folder. Publishing comes first, as it also moves that mark.
class ToolInstallCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the helpers below can dereference
        // gallery_dl_exe() without checking it.
        if (tools::built_ytdlp_source().asset.empty() || !tools::gallery_dl_exe())
            GTEST_SKIP() << "this build installs no yt-dlp or gallery-dl for this processor";
        // The access log keeps growing from test to test, so its present length marks where this
        // test's requests begin.
        seen_ = code_host_nginx->access_log().size();
    }

    // The usual data folder, where the tests look for installed files. The child is given
    // data_folder_ instead, which starts out the same but which a test may point elsewhere.
    fs::path data() const { return folder_.path() / "data"; }

    // harvel-cli with `arguments`, its two streams apart, started through
    // `before` ("unshare", ...) when given.
    harvel::testing::ChildProcess start(std::vector<std::string> arguments, std::vector<std::string> before = {}) {
        // Run numbers start at 1 while outputs_ is indexed from 0: the first run writes "out-1"
        // and is found at index 0.
        const int run = ++runs_;
        const std::string out = (folder_.path() / ("out-" + std::to_string(run))).string();
        const std::string err = (folder_.path() / ("err-" + std::to_string(run))).string();
        std::vector<std::string> line{"/bin/sh", "-c", R"(out=$1 err=$2; shift 2; exec "$@" >"$out" 2>"$err")", "sh",
                                      out, err};
        // `before` goes between the shell and env, so `unshare -rn` or `env -u NAME` wraps the
        // program, while the redirections made by the shell cover the whole chain and `exec` keeps
        // its exit code.
        line.insert(line.end(), before.begin(), before.end());
        line.insert(line.end(), {"/usr/bin/env", "QRV_DATA_DIR=" + data_folder_.string(), "PATH=" + path_,
                                 HARVEL_CLI_PROGRAM});
        line.insert(line.end(), arguments.begin(), arguments.end());
        auto child = harvel::testing::ChildProcess::spawn(line, folder_.path() / ("log-" + std::to_string(run)));
        EXPECT_TRUE(child) << (child ? "" : child.error());
        // Added in the order of the starts; that position is the index finish() needs.
        outputs_.push_back({out, err});
        return std::move(*child);
    }

    // `run` is the child's position among the starts, not the number in its file names. Taking it
    // as an argument lets two children overlap and be finished one by one. The files are read
    // after the exit, when they are complete.
    Ran finish(harvel::testing::ChildProcess& child, std::size_t run) {
        Ran ran;
        ran.code = child.wait_for_exit(command_limit).value_or(-1);
        ran.out = harvel::testing::read_file(outputs_.at(run).first);
        ran.err = harvel::testing::read_file(outputs_.at(run).second);
        return ran;
    }

    // Starts and waits in one step, so the last entry of outputs_ is this run's.
    Ran run(std::vector<std::string> arguments, std::vector<std::string> before = {}) {
        auto child = start(std::move(arguments), std::move(before));
        return finish(child, outputs_.size() - 1);
    }

    std::vector<std::string> asked() const { return tools::nginx_paths_since(seen_); }
    // Callers pass "/" and the asset's name, so the whole last part of a path must match and not
    // just the end of a longer name.
    std::size_t asked_ending(const std::string& end) const {
        std::size_t count = 0;
        for (const auto& path : asked()) count += path.ends_with(end) ? 1 : 0;
        return count;
    }

    // Any signer but the default gives a list whose signature the install has to refuse.
    void publish_ytdlp(const std::string& tag, const std::string& signer = "publisher") {
        const auto& asset = tools::built_ytdlp_source().asset;
        tools::publish_tagged_release({ytdlp_release_path(), tag, "SHA2-256SUMS", asset,
                                       tools::program_copy("/usr/bin/yt-dlp", "#!/bin/sh\necho 2023.03.04\n"),
                                       signer});
        // The mark moves to the end of the log, so asked() starts empty after publishing.
        seen_ = code_host_nginx->access_log().size();
    }
    void publish_gallery_dl(const std::string& tag) {
        tools::publish_tagged_release({gallery_release_path(), tag, "SHA256SUMS", std::string(*tools::gallery_dl_exe()),
                                       tools::program_copy("/usr/bin/gallery-dl", "#!/bin/sh\necho 1.25.3\n")});
        seen_ = code_host_nginx->access_log().size();
    }

    // No download, part file or sidecar left in any tool folder.
    void expect_no_leftovers() const {
        // The tools folder may not exist. With an error code the iterator does not throw but
        // becomes the end iterator, and a missing folder then counts as having no leftovers.
        std::error_code error;
        for (fs::recursive_directory_iterator it(data() / "tools", error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            EXPECT_FALSE(name.ends_with(".download") || name.ends_with(".qrv.part") || name.ends_with(".qrv.json"))
                << it->path();
        }
    }

    harvel::testing::TempFolder folder_;
    // Must stay below folder_: members are initialised in the order they are declared, and this
    // one uses folder_'s path.
    fs::path data_folder_ = folder_.path() / "data";
    std::string path_ = "/usr/bin:/bin";
    std::size_t seen_ = 0;
    int runs_ = 0;
    std::vector<std::pair<std::string, std::string>> outputs_;
};

TEST_F(ToolInstallCommands, YtDlpIsInstalledVerifiedAndThenCurrent) {
    publish_ytdlp("2025.01.15");
    const fs::path program = data() / "tools" / "yt-dlp" / "2025.01.15" / "yt-dlp";
    const std::string line = "yt-dlp 2025.01.15 verified and installed: " + program.string() + "\n";
    const Ran first = run({"install-ytdlp"});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, line);
    EXPECT_EQ(first.err, "");
    // Running the placed file shows that it is complete and executable. Its version is not
    // compared with the tag, because the published program is a copy that reports a version of its
    // own.
    const auto version = harvel::testing::program_output({program.string(), "--version"});
    ASSERT_TRUE(version);
    EXPECT_EQ(version->exit_code, 0);
    EXPECT_FALSE(version->output.empty());

    // Moving the mark again separates the second install's requests. That run may ask for the
    // release and nothing more: no list and no program, yet it prints the same line.
    seen_ = code_host_nginx->access_log().size();
    const Ran second = run({"install-ytdlp"});
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, line);
    EXPECT_EQ(asked(), std::vector<std::string>{ytdlp_release_path()});
    expect_no_leftovers();
}

TEST_F(ToolInstallCommands, GalleryDlInJsonNamesItsPathToolAndVersion) {
    // The tag's doubled "v" must be gone from both the folder name and the reported version:
    // "vv1.29.0" is installed as "1.29.0".
    publish_gallery_dl("vv1.29.0");
    const fs::path program = data() / "tools" / "gallery-dl" / "1.29.0" / "gallery-dl";
    const Ran ran = run({"--json", "install-gallery-dl"});
    EXPECT_EQ(ran.code, 0) << ran.err;
    EXPECT_EQ(ran.out, R"({"path":")" + program.string() + R"(","tool":"gallery-dl","version":"1.29.0"})" "\n");
    const auto version = harvel::testing::program_output({program.string(), "--version"});
    ASSERT_TRUE(version);
    // The program itself says 1.25.3 while the JSON says 1.29.0, so the reported version comes
    // from the release's tag.
    EXPECT_EQ(version->output, "1.25.3\n");
}

TEST_F(ToolInstallCommands, FfmpegIsTheSystemsWithoutANetwork) {
    if (!fs::exists("/usr/bin/ffmpeg")) GTEST_SKIP() << "Debian's ffmpeg is not installed";
    const Ran ran = run({"install-ffmpeg"});
    EXPECT_EQ(ran.code, 0) << ran.err;
    // "ffmpeg 5.1.9-0+deb12u1, the system's: /usr/bin/ffmpeg": the version it gives.
    const std::string line = ran.out;
    EXPECT_TRUE(line.starts_with("ffmpeg 5.") && line.ends_with(", the system's: /usr/bin/ffmpeg\n")) << line;
    EXPECT_TRUE(asked().empty());

    // Tries out whether this user may create namespaces at all, so a machine that forbids it skips
    // the rest instead of failing.
    const auto isolated = harvel::testing::program_output({"unshare", "-rn", "true"});
    if (!isolated || isolated->exit_code != 0) GTEST_SKIP() << "no network namespace for this user";
    // `-r` maps the user to root in a new user namespace, which permits `-n`, a new network
    // namespace whose loopback is down. No connection can succeed in there, and the answer must
    // still be the same line.
    const Ran cut_off = run({"install-ffmpeg"}, {"unshare", "-rn"});
    EXPECT_EQ(cut_off.code, 0) << cut_off.err;
    EXPECT_EQ(cut_off.out, line);
}

// Without --json the refusal goes to standard error and standard output stays empty; with it the
// error is an object on standard output. Both exit with 1.
TEST_F(ToolInstallCommands, ATamperedListFailsOnEitherStreamAndLeavesNothing) {
    publish_ytdlp("2025.01.15", "stranger");
    const std::string text = "the release's checksum list is not signed by yt-dlp's key";
    const Ran plain = run({"install-ytdlp"});
    EXPECT_EQ(plain.code, 1);
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(plain.err, "Error: " + text + "\n");
    const Ran json = run({"--json", "install-ytdlp"});
    EXPECT_EQ(json.code, 1);
    EXPECT_EQ(json.out, R"({"error":")" + text + "\"}\n");
    // The signature is checked before the program is fetched, so a refused list means no request
    // for the asset in either run.
    EXPECT_EQ(asked_ending("/" + tools::built_ytdlp_source().asset), 0u);
    expect_no_leftovers();
}

// The build's own keys, as a user's copy has them (no test keys): yt-dlp's
// published key refuses a list signed by another, and a build without
// gallery-dl's key says so before anything is asked.
TEST_F(ToolInstallCommands, TheBuildsOwnKeysDecideWithoutTestKeys) {
    // `env -u` removes the variable for the child alone; this process and the later tests keep it.
    const std::vector<std::string> built_keys{"/usr/bin/env", "-u", "QRV_TEST_KEYS"};
    publish_ytdlp("2025.01.15");  // signed by a throw-away key
    const Ran ytdlp = run({"install-ytdlp"}, built_keys);
    EXPECT_EQ(ytdlp.code, 1);
    EXPECT_EQ(ytdlp.out, "");
    EXPECT_EQ(ytdlp.err, "Error: the release's checksum list is not signed by yt-dlp's key\n");
    EXPECT_EQ(asked_ending("/" + tools::built_ytdlp_source().asset), 0u);
    expect_no_leftovers();

    // By this point the yt-dlp half has been checked. A build that carries a gallery-dl key can't
    // show the missing-key message, so only the rest is skipped.
    if (!tools::builtin_key(tools::ListKey::GalleryDl).empty()) GTEST_SKIP() << "this build carries gallery-dl's key";
    publish_gallery_dl("v1.29.0");
    for (const bool json : {false, true}) {
        std::vector<std::string> arguments{"install-gallery-dl"};
        if (json) arguments.insert(arguments.begin(), "--json");
        const Ran gallery = run(arguments, built_keys);
        const std::string text =
            "this build of Harvel carries no key to check gallery-dl's releases: install Debian's gallery-dl "
            "(`apt install gallery-dl`)";
        EXPECT_EQ(gallery.code, 1);
        EXPECT_EQ(json ? gallery.out : gallery.err,
                  json ? R"({"error":")" + text + "\"}\n" : "Error: " + text + "\n");
    }
    // publish_gallery_dl moved the mark, so this covers both the plain and the JSON run and leaves
    // out the yt-dlp requests above.
    EXPECT_TRUE(asked().empty()) << "nothing is fetched without a key";
}

// Each tool's program, version and origin; Debian's yt-dlp of 2023 is
// flagged, with the way to the signed latest release.
TEST_F(ToolInstallCommands, HelpersNamesEachProgramsVersionAndOrigin) {
    // The exact lines below need the system's three programs, and the fresh data folder holds no
    // installed copy that could take their place.
    for (const char* program : {"/usr/bin/yt-dlp", "/usr/bin/ffmpeg", "/usr/bin/gallery-dl"})
        if (!fs::exists(program)) GTEST_SKIP() << program << " is not installed";
    const Ran ran = run({"helpers"});
    EXPECT_EQ(ran.code, 0) << ran.err;
    const std::string stale = "yt-dlp 2023.03.04, the system's: /usr/bin/yt-dlp (over a year old: harvel-cli "
                              "install-ytdlp installs the signed latest release beside it)\n";
    // The start and end of the output are pinned, which fixes the order: yt-dlp first and
    // gallery-dl last. For ffmpeg, in between, just the beginning of the version is compared.
    EXPECT_TRUE(ran.out.starts_with(stale)) << ran.out;
    EXPECT_NE(ran.out.find("\nffmpeg 5."), std::string::npos) << ran.out;
    EXPECT_TRUE(ran.out.ends_with("\ngallery-dl 1.25.3, the system's: /usr/bin/gallery-dl\n")) << ran.out;

    const Ran json = run({"--json", "helpers"});
    EXPECT_EQ(json.code, 0) << json.err;
    EXPECT_TRUE(json.out.starts_with(R"({"helpers":[{"origin":"system","outdated":true,"path":"/usr/bin/yt-dlp",)"
                                     R"("tool":"yt-dlp","version":"2023.03.04"},)"))
        << json.out;
    // Telling the age and origin of the programs must work without asking the code host.
    EXPECT_TRUE(asked().empty());
}

TEST_F(ToolInstallCommands, NoDataFolderFailsBeforeAnyRequest) {
    publish_ytdlp("2025.01.15");
    const fs::path file = folder_.path() / "a-file";
    harvel::testing::write_file(file, "not a folder");
    // The parent of this path is a regular file, so the folder can't be created, not even by root,
    // whom a folder without write permission would not stop.
    data_folder_ = file / "data";
    // install-ffmpeg is held to the same rule, although it downloads nothing when the system has
    // an ffmpeg.
    for (const char* command : {"install-ytdlp", "install-ffmpeg", "install-gallery-dl"}) {
        const Ran ran = run({command});
        EXPECT_EQ(ran.code, 1) << command;
        EXPECT_EQ(ran.err, "Error: no data folder\n") << command;
    }
    EXPECT_TRUE(asked().empty());
}

TEST_F(ToolInstallCommands, TwoInstallsAtOnceBothSucceedAfterOneDownload) {
    publish_gallery_dl("v1.29.0");
    const fs::path program = data() / "tools" / "gallery-dl" / "1.29.0" / "gallery-dl";
    // Both are started before either is waited for, so the two installs can overlap on the same
    // data folder.
    auto one = start({"install-gallery-dl"});
    auto two = start({"install-gallery-dl"});
    // 0 and 1 are the positions of the two starts; swapping them would pair a child with the
    // other's output files.
    const Ran first = finish(one, 0);
    const Ran second = finish(two, 1);
    const std::string line = "gallery-dl 1.29.0 verified and installed: " + program.string() + "\n";
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(first.out, line);
    EXPECT_EQ(second.out, line);
    // One request for the program between the two: one install fetches it and the other ends with
    // the copy already placed, yet both report success with the same line.
    EXPECT_EQ(asked_ending("/" + std::string(*tools::gallery_dl_exe())), 1u);
    expect_no_leftovers();
}

// The release is published and could be installed, so the empty request log and the absent tools
// folder show that the refusal came before any work, not that there was nothing to fetch.
TEST_F(ToolInstallCommands, AnArgumentIsRefusedBeforeAnythingRuns) {
    publish_ytdlp("2025.01.15");
    const Ran ran = run({"install-ytdlp", "extra"});
    EXPECT_NE(ran.code, 0);
    EXPECT_NE(ran.err.find("extra"), std::string::npos) << ran.err;
    EXPECT_TRUE(asked().empty());
    EXPECT_FALSE(fs::exists(data() / "tools"));
}

}  // namespace
}  // namespace harvel::cli
