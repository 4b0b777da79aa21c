// The opener and the "open file" job against a stand-in xdg-open first on
// PATH, which records the arguments it got: an address arrives as one
// argument whatever it holds, a path arrives absolute, and an address
// stored with a download reaches it only when it is a web address.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/launch/named_jobs.h"
#include "app/launch/spawn.h"
#include "model/notices/notice_list.h"
#include "app/tests/stand_in_opener.h"
#include "testing/temp_folder.h"

namespace harvel::app::launch {
namespace {

namespace fs = std::filesystem;

TEST(Opener, AnAddressArrivesAsOneArgumentWhateverItHolds) {
    const StandInOpener opener;
    const std::string address = R"(https://files.test/a b;c $(touch gone) `id` "quoted" 'single'.zip)";
    spawn_job(address);
    EXPECT_EQ(opener.calls(1), (std::vector<std::vector<std::string>>{{address}}));
    EXPECT_FALSE(fs::exists("gone"));
}

TEST(Opener, AStoredAddressReachesItOnlyWhenItIsAWebAddress) {
    const StandInOpener opener;
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "HTTP:no-slashes",
                                "ftp://files.test/a"})
        EXPECT_FALSE(open_stored_address(refused)) << refused;
    EXPECT_TRUE(open_stored_address("HTTPS://files.test/ok"));
    // Refused addresses start no thread at all: the one call is the web one.
    EXPECT_EQ(opener.calls(1), (std::vector<std::vector<std::string>>{{"HTTPS://files.test/ok"}}));
}

TEST(OpenFileJob, AFileArrivesByItsAbsolutePathAndAMissingOneIsANotice) {
    const StandInOpener opener;
    const testing::TempFolder downloads;
    downloads.write("-report.pdf", "%PDF");
    fs::current_path(downloads.path());
    model::take_notices();
    EXPECT_TRUE(open_file_job_work("-report.pdf", false));
    EXPECT_EQ(opener.calls(1), (std::vector<std::vector<std::string>>{{(downloads.path() / "-report.pdf").string()}}));
    EXPECT_TRUE(model::take_notices().empty());

    EXPECT_FALSE(open_file_job_work(downloads.path() / "gone.zip", false));
    EXPECT_EQ(model::take_notices(),
              (std::vector<model::Notice>{{"Open", "gone.zip is no longer where it was saved (moved or deleted). "
                                                   "Redownload, in its right-click menu, gets it again."}}));
}

TEST(OpenFileJob, AnOpenerThatFailsIsANotice) {
    const StandInOpener opener;
    testing::write_file(opener.folder() / "xdg-open", "#!/bin/sh\nexit 3\n");
    const testing::TempFolder downloads;
    const fs::path file = downloads.write("notes.txt", "x");
    model::take_notices();
    EXPECT_FALSE(open_file_job_work(file, false));
    EXPECT_EQ(model::take_notices(),
              (std::vector<model::Notice>{{"Open", "notes.txt could not be opened: this desktop has no program that "
                                                   "opens it"}}));
}

}  // namespace
}  // namespace harvel::app::launch
