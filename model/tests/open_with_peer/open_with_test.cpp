// "Open with" against a stand-in for the desktop portal on a private
// session bus: what the portal received, and one notice for every failure.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "model/notices/notice_list.h"
#include "model/open_with/open_with.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace {

using namespace harvel::model;
namespace fs = std::filesystem;

constexpr auto stand_in_start_limit = std::chrono::seconds(30);

class Portal {
public:
    // The response is part of both file names, which keeps the portals of one folder apart. Use
    // each response once per folder: a ".ready" file from an earlier portal would end the wait too
    // soon. Both paths are built before the body moves response into the arguments.
    Portal(const harvel::testing::TempFolder& folder, std::string response)
        : report_(folder.path() / ("report-" + response)), log_(folder.path() / ("stand_in-" + response + ".log")) {
        auto child = harvel::testing::ChildProcess::spawn(
            {HARVEL_SYSTEM_PYTHON, HARVEL_PORTAL_STAND_IN, std::move(response), report_.string()},
            log_);
        // If the process couldn't be spawned, child_ stays empty and the loop below ends at once.
        if (child) child_.emplace(std::move(*child));
        const auto ready = fs::path(report_.string() + ".ready");
        const auto until = std::chrono::steady_clock::now() + stand_in_start_limit;
        // Three things end the wait: the ready file, a child that has stopped, and the time limit.
        while (!fs::exists(ready) && child_ && child_->running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The file is looked at once more because the loop doesn't tell which of its conditions
        // ended it.
        started_ = fs::exists(ready);
    }
    bool started() const { return started_; }
    // The path behind the descriptor the portal got, and its "ask" option.
    std::string report() const { return fs::exists(report_) ? harvel::testing::read_file(report_) : ""; }
    std::string log() const { return fs::exists(log_) ? harvel::testing::read_file(log_) : ""; }

private:
    fs::path report_;
    fs::path log_;
    std::optional<harvel::testing::ChildProcess> child_;
    bool started_ = false;
};

// Turns UTF-32 into UTF-8, so that a test can write letters and direction marks as code points and
// still compare them with a message.
std::string code_points(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) harvel::engine::append_utf8(out, c);
    return out;
}

TEST(OpenWith, AsksThePortalWithTheFileItself) {
    const harvel::testing::TempFolder folder;
    const fs::path file = folder.write("report.pdf", "%PDF");
    struct Case {
        const char* response;
        bool result;
        std::size_t notices;
    };
    // Responses 0 and 1 both count as handled and leave no notice; in the portal's protocol 1
    // means that the user cancelled, which is no failure. Response 2 and a refused call each
    // return false and leave one notice.
    for (const Case& c : {Case{"0", true, 0}, Case{"1", true, 0}, Case{"2", false, 1}, Case{"error", false, 1}}) {
        // Clears the shared list, so the count below covers this row alone.
        take_notices();
        const Portal portal(folder, c.response);
        ASSERT_TRUE(portal.started()) << c.response;
        EXPECT_EQ(open_with(file.string(), false), c.result) << c.response << portal.log();
        EXPECT_EQ(portal.report(), fs::canonical(file).string() + "\nTrue\n") << c.response;
        const auto notices = take_notices();
        // Must be an ASSERT: notices.front() further down is undefined on an empty list.
        ASSERT_EQ(notices.size(), c.notices) << c.response;
        for (const Notice& notice : notices) {
            EXPECT_EQ(notice.kind, "Open");
            EXPECT_TRUE(notice.message.starts_with("report.pdf could not be opened: ")) << notice.message;
        }
        // For a refused call, the portal's own error text follows the colon, so the user sees the
        // reason.
        if (std::string_view(c.response) == "error") {
            EXPECT_EQ(notices.front().message, "report.pdf could not be opened: the stand-in refused the file");
        }
    }
}

TEST(OpenWith, EveryFailureIsOneNotice) {
    const harvel::testing::TempFolder folder;
    const fs::path file = folder.write("movie.mkv", "x");
    const fs::path gone = folder.path() / "gone.zip";
    struct Case {
        const char* what;
        fs::path path;
        bool dragged_out;
        std::string message;
    };
    const Case cases[] = {
        {"no portal on the bus", file, false, "movie.mkv could not be opened: there is no Open with service on this desktop"},
        {"a deleted file", gone, false,
         "gone.zip is no longer where it was saved (moved or deleted). Redownload, in its right-click menu, gets it again."},
        {"a file dragged out", gone, true,
         "gone.zip was moved elsewhere by dragging it out of Download complete, and Harvel couldn't learn where. Look "
         "for it where you dropped it."},
    };
    for (const Case& c : cases) {
        take_notices();
        EXPECT_FALSE(open_with(c.path.string(), c.dragged_out)) << c.what;
        const auto notices = take_notices();
        ASSERT_EQ(notices.size(), 1u) << c.what;
        EXPECT_EQ(notices.front(), (Notice{"Open", c.message})) << c.what;
    }
    // A missing file never reaches the portal.
    const Portal portal(folder, "0");
    // With a portal running, a blank report proves something: the call could have reached it, so
    // open_with must have stopped at the missing file.
    ASSERT_TRUE(portal.started());
    EXPECT_FALSE(open_with(gone.string(), false));
    EXPECT_EQ(portal.report(), "");
    // Drops the notice that the missing file has just left, so it doesn't stay in the list for
    // later tests.
    take_notices();
}

// Response 2 is chosen to force a failure, since only then is there a message to look at. The name
// mixes right-to-left letters with ".txt", a case where the text around it could otherwise be
// shown in the wrong order.
TEST(OpenWith, RightToLeftNameIsOneIsolatedRun) {
    const harvel::testing::TempFolder folder;
    const std::u32string name = U"\u06AF\u0632\u0627\u0631\u0634.txt";
    const fs::path file = folder.write(code_points(name), "x");
    const Portal portal(folder, "2");
    ASSERT_TRUE(portal.started());
    take_notices();
    EXPECT_FALSE(open_with(file.string(), false));
    const auto notices = take_notices();
    ASSERT_EQ(notices.size(), 1u);
    // U+2068 and U+2069 must enclose the whole name with its extension, and the rest of the
    // sentence must follow outside them.
    EXPECT_TRUE(notices.front().message.starts_with(code_points(U"\u2068" + name + U"\u2069 could not be opened: ")))
        << notices.front().message;
}

}  // namespace
