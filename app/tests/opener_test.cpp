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
#include "testing/temp_folder.h"

namespace harvel::app::launch {
namespace {

namespace fs = std::filesystem;

constexpr auto call_limit = std::chrono::seconds(30);

// Each call leaves one file: its arguments, each ended by a NUL byte.
constexpr const char* recording_opener = R"(#!/bin/sh
out="$(dirname "$0")/calls"
mkdir -p "$out"
for a in "$@"; do printf '%s\0' "$a"; done > "$out/.$$"
mv "$out/.$$" "$out/$$"
)";

class StandInOpener {
public:
    StandInOpener() {
        const fs::path program = folder_.write("xdg-open", recording_opener);
        fs::permissions(program, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (folder_.path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    // The argument vectors of the first `count` calls, in no fixed order.
    std::vector<std::vector<std::string>> calls(std::size_t count) const {
        const fs::path folder = folder_.path() / "calls";
        const auto until = std::chrono::steady_clock::now() + call_limit;
        while (found(folder) < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::vector<std::string>> calls;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string bytes = testing::read_file(entry.path());
            std::vector<std::string> arguments;
            for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
                arguments.push_back(bytes.substr(start, end - start));
            calls.push_back(std::move(arguments));
        }
        return calls;
    }
    const fs::path& folder() const { return folder_.path(); }

private:
    static std::size_t found(const fs::path& folder) {
        std::error_code error;
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (!entry.path().filename().string().starts_with(".")) ++count;
        return count;
    }
    testing::TempFolder folder_;
};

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
