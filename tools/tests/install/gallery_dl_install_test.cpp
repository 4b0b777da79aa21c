// The gallery-dl installer against the loopback code host: the author's
// latest release tagged "vv1.29.0", its "SHA256SUMS" signed with a
// throw-away key and the program "gallery-dl.bin", a copy of Debian's
// gallery-dl so that the placed program answers "--version". Each case is
// checked on nginx's access log as well as on the outcome.

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "engine/tests/rig/dns.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/find_tool.h"
#include "tools/gallery_dl_install.h"
#include "tools/own_copy.h"
#include "tools/programs.h"
#include "tools/tests/install/code_host.h"
#include "tools/tests/release_test_support.h"
#include "tools/tools_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// Publishes a release on the loopback host, runs the real installer on a fresh temporary folder,
// then compares the result, the files left on disk and the paths the host was asked for. publish()
// has to come before install(): it writes the files the installer will fetch and moves the mark in
// seen_ from which asked() reads the log. Refusals are told apart by how far they got, from no
// folder at all to a downloaded program that was dropped again. The last case turns from
// installing to choosing which program is run.
constexpr std::string_view gallery_release_path = "/gallery-dl/api/v1/repos/gallery-dl/releases/latest";
constexpr std::string_view gallery_asset = "gallery-dl.bin";

// Answers 1.25.3 whatever tag it is published under, so its output proves that the placed file
// runs, while the installed version can only have come from the tag.
std::string gallery_program() { return program_copy("/usr/bin/gallery-dl", "#!/bin/sh\necho 1.25.3\n"); }

// Each case gets its own data folder but shares the host and its growing access log, which is why
// paths are counted from a mark and not from the log's start.
class GalleryDlInstall : public ::testing::Test {
  protected:
    fs::path tools() const { return data_.path() / "tools"; }
    fs::path folder() const { return tool_folder(tools(), Tool::GalleryDl); }

    // Publishes a release of `tag` whose program holds `bytes`, its list
    // signed by `who`; gives the files' address path.
    std::string publish(const std::string& tag, const std::string& bytes, const std::string& who = "publisher") {
        const std::string files = publish_tagged_release({std::string(gallery_release_path), tag, "SHA256SUMS",
                                                          std::string(gallery_asset), bytes, who});
        // Taken after the files are written, and again at each publish, so a second install in one
        // case is judged on its own requests only.
        seen_ = code_host_nginx->access_log().size();
        return files;
    }

    std::vector<std::string> asked() const { return nginx_paths_since(seen_); }
    // Compares the end of the path because the release's folder stands before the name; the list
    // and its signature end differently and don't count.
    bool asked_for_program() const {
        for (const auto& path : asked()) {
            if (path.ends_with(gallery_asset)) return true;
        }
        return false;
    }

    std::expected<Installed, InstallError> install() {
        // Names under .invalid are reserved and never exist in public DNS, so a lookup that got
        // past the test's own resolving would fail and not reach a real host.
        ReleaseSource source{"https://code-host.invalid" + std::string(gallery_release_path),
                             std::string(gallery_asset)};
        return engine::test::run_async(
            install_gallery_dl_from(tools(), source, test::one_connection_options(), std::nullopt));
    }

    void expect_nothing_left() const {
        // With the error code, a folder that was never made ends the loop at once and passes. The
        // lock file is the one entry allowed to stay.
        std::error_code error;
        for (fs::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error))
            EXPECT_EQ(it->path().filename(), ".lock") << it->path();
    }

    harvel::testing::TempFolder data_;
    std::size_t seen_ = 0;
};

TEST_F(GalleryDlInstall, TheAuthorsProgramIsPlacedRunningAndThenCurrent) {
    // Two leading v's are dropped from the tag: "vv1.29.0" has to end up in the folder "1.29.0".
    const std::string files = publish("vv1.29.0", gallery_program());
    const auto installed = install();
    ASSERT_TRUE(installed) << installed.error().text();
    const fs::path program = folder() / "1.29.0" / "gallery-dl";
    EXPECT_EQ(*installed, (Installed{"1.29.0", program}));
    EXPECT_EQ(installed_gallery_dl(tools()), installed.value());
    struct stat facts {};
    ASSERT_EQ(::stat(program.c_str(), &facts), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions alone
    // to compare.
    EXPECT_EQ(facts.st_mode & 0777, 0755u);
    const auto version = harvel::testing::program_output({program.string(), "--version"});
    ASSERT_TRUE(version);
    EXPECT_EQ(version->output, "1.25.3\n");
    // --only-values prints the attribute without its name or a line end, so the output can be
    // compared with the address as it is.
    const auto origin = harvel::testing::program_output(
        {"getfattr", "--absolute-names", "--only-values", "-n", "user.xdg.origin.url", program.string()});
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->output, code_host_nginx->https_url(files + "gallery-dl.bin"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. Sorted by byte, "." comes before "1" and "1" before
    // "c".
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{".lock", "1.29.0", "current.json"}));
    // The order matters as much as the names: the program comes last, after the list and the
    // signature that vouch for it.
    EXPECT_EQ(asked(), (std::vector<std::string>{std::string(gallery_release_path), files + "SHA256SUMS",
                                                 files + "SHA256SUMS.sig", files + "gallery-dl.bin"}));

    // The same version under a tag with one v and with other bytes. The version decides, so the
    // copy in place is kept and not even the checksum list is fetched again.
    publish("v1.29.0", gallery_program() + "# again\n");
    EXPECT_EQ(install().value(), installed.value());
    EXPECT_EQ(asked(), std::vector<std::string>{std::string(gallery_release_path)});
}

TEST_F(GalleryDlInstall, TwoInstallsOnOneThreadBothEndAfterOneDownload) {
    publish("v1.29.0", gallery_program());
    // One thread: an install waiting for the other's lock must not hold it.
    asio::io_context context;
    ReleaseSource source{"https://code-host.invalid" + std::string(gallery_release_path), std::string(gallery_asset)};
    auto first = asio::co_spawn(
        context, install_gallery_dl_from(tools(), source, test::one_connection_options(), std::nullopt),
        asio::use_future);
    auto second = asio::co_spawn(
        context, install_gallery_dl_from(tools(), source, test::one_connection_options(), std::nullopt),
        asio::use_future);
    // The futures are waited for on the test's thread, which must not be the one that runs the
    // context, or neither install could move on.
    std::thread runner([&context] { context.run(); });
    const bool ended = first.wait_for(std::chrono::minutes(2)) == std::future_status::ready &&
                       second.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    // Without the stop, run() would not return while an install hangs, and join() would block the
    // whole test program.
    if (!ended) context.stop();
    runner.join();
    ASSERT_TRUE(ended);
    const auto one = first.get();
    const auto two = second.get();
    ASSERT_TRUE(one && two);
    EXPECT_EQ(*one, *two);
    std::size_t downloads = 0;
    // Counted, since asked_for_program() can't tell one download from two.
    for (const auto& path : asked()) downloads += path.ends_with(gallery_asset) ? 1 : 0;
    EXPECT_EQ(downloads, 1u);
}

TEST_F(GalleryDlInstall, ATagThatCannotNameAFolderWritesNothing) {
    for (const std::string tag : {"v.5", "v1/2", "vvv"}) {
        publish(tag, gallery_program());
        const auto refused = install();
        ASSERT_FALSE(refused) << tag;
        EXPECT_EQ(refused.error().text(), "its release information is not as expected: version " + gallery_dl_version_of_tag(tag));
        // Not even the lock file may exist, so the tag has to be refused before the folder is
        // made.
        EXPECT_FALSE(fs::exists(folder())) << tag;
        EXPECT_FALSE(asked_for_program()) << tag;
    }
}

TEST_F(GalleryDlInstall, AListSignedByAnotherKeyFetchesNoProgram) {
    // The list is correct for these bytes and only the signer differs, so the signature alone can
    // cause the refusal.
    publish("v1.29.0", gallery_program(), "stranger");
    const auto refused = install();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "the release's checksum list is not signed by gallery-dl's key");
    EXPECT_FALSE(asked_for_program());
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(GalleryDlInstall, AProgramChangedAfterSigningLeavesNothing) {
    const std::string files = publish("v1.29.0", gallery_program());
    // The leading slash is cut off because joining a path with an absolute one would discard
    // nginx_root. The list and its signature stay as they were and still agree with each other.
    harvel::testing::write_file(nginx_root / (files.substr(1) + "gallery-dl.bin"), gallery_program() + "# changed\n");
    const auto refused = install();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "the downloaded program doesn't match its signed checksum");
    EXPECT_TRUE(asked_for_program());
    expect_nothing_left();
    EXPECT_FALSE(installed_gallery_dl(tools()));
}

TEST_F(GalleryDlInstall, AChosenProgramOfAnyVersionNeedsNoNetwork) {
    publish("v1.29.0", gallery_program());
    const fs::path mine = data_.write("gallery-dl-mine", "#!/bin/sh\necho 1.10.0\n");
    Programs programs;
    programs.gallery_dl = Installed{"1.10.0", mine};
    ASSERT_TRUE(programs.save(tools()));
    // The installer accepts 1.10.0 although a newer release is published; the floor of 1.20.0
    // tested below belongs to find_gallery_dl().
    EXPECT_EQ(install().value(), programs.gallery_dl.value());
    EXPECT_TRUE(asked().empty());
}

TEST_F(GalleryDlInstall, TheProgramRunIsTheChoiceAboveTheFloorThenTheOwnCopyThenTheSystems) {
    // An empty folder as PATH hides the system's copy, so the first lookup has nothing to find.
    harvel::testing::TempFolder path_folder;
    ::setenv("HOME", data_.path().c_str(), 1);
    ::setenv("PATH", path_folder.path().c_str(), 1);
    EXPECT_FALSE(find_gallery_dl(tools()));
    ::setenv("PATH", "/usr/bin", 1);
    // The version is the word "system", not the number the program would print.
    EXPECT_EQ(find_gallery_dl(tools()), (Installed{"system", "/usr/bin/gallery-dl"}));

    publish("v1.29.0", gallery_program());
    const auto own = install();
    ASSERT_TRUE(own) << own.error().text();
    // /usr/bin is still on PATH here, so this shows that the own copy goes before the system's.
    EXPECT_EQ(find_gallery_dl(tools()), own.value());

    const fs::path old = data_.write("gallery-dl-old", "#!/bin/sh\necho 1.19.9\n");
    Programs programs;
    programs.gallery_dl = Installed{"1.19.9", old};
    ASSERT_TRUE(programs.save(tools()));
    EXPECT_EQ(find_gallery_dl(tools()), own.value()) << "a choice below 1.20.0 is passed over";
    // The same file, which still prints 1.19.9, is now recorded as 1.20.0 and accepted: the saved
    // version is what counts, and the floor itself is allowed.
    programs.gallery_dl = Installed{"1.20.0", old};
    ASSERT_TRUE(programs.save(tools()));
    EXPECT_EQ(find_gallery_dl(tools()), programs.gallery_dl);
}

}  // namespace
}  // namespace harvel::tools
