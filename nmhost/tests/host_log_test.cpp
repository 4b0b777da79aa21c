// The host's log lines: cut browser texts, one line per event, a private
// file, and a log that cannot be written losing only its line.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <regex>

#include "nmhost/host_log.h"
#include "testing/temp_folder.h"

namespace harvel::nmhost {
namespace {

TEST(HostLog, TextsAreCutByCharactersAndControlsBlanked) {
    std::string long_name;
    for (int at = 0; at < 250; ++at) long_name += "\u0641";
    const std::string cut = clip_for_log(long_name, log_name_limit);
    EXPECT_EQ(cut.size(), 400u);  // 200 two-byte characters
    // The literal is split after \x7f because a hex escape swallows every hex digit that follows,
    // and the d is one. Tab, newline, DEL and U+0085 each become one space, while the no-break
    // space is no control and stays.
    EXPECT_EQ(clip_for_log("a\tb\nc\x7f" "d\u0085e\u00a0f", log_word_limit), "a b c d e\u00a0f");

    struct Case {
        std::string browser, name, site;
        bool private_window;
        std::string line;
    };
    // A blank name or site drops its part of the sentence, and a lone tab counts as blank. A
    // private window hides both name and site even when they are given. The blanked newline keeps
    // a file name from breaking the log into a second line.
    const Case cases[] = {
        {"Opera", "a.zip", "x.test", false, "browser integration: Opera keeps a.zip from x.test: why"},
        {"", "a.zip", " ", false, "browser integration: a browser keeps a.zip: why"},
        {"Opera", "", "x.test", false, "browser integration: Opera keeps a download from x.test: why"},
        {"Opera", "\t", "", false, "browser integration: Opera keeps a download: why"},
        {"Opera", "a.zip", "x.test", true, "browser integration: Opera keeps a download from a private window: why"},
        {"Opera", "a\nb", "x.test", false, "browser integration: Opera keeps a b from x.test: why"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe_kept_download(c.browser, c.name, c.site, "why", c.private_window), c.line);
    }
}

TEST(HostLog, LinesAreAppendedToAPrivateFile) {
    testing::TempFolder folder;
    // The test doesn't create this folder: the first append has to make it, with logs inside.
    const auto data = folder.path() / "data";
    append_log_line(data, "browser integration: one");
    append_log_line(data, "browser integration: two");
    const std::string text = testing::read_file(data / "logs" / "qrv.log");
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z  INFO nmhost qrv_nmhost: browser integration: (one|two)\n)");
    // Each half must match the whole pattern, newline included, which shows that the second call
    // added a line and left the first complete.
    const auto first_end = text.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(text.substr(0, first_end), line)) << text;
    EXPECT_TRUE(std::regex_match(text.substr(first_end), line)) << text;
    struct stat about {};
    ASSERT_EQ(::stat((data / "logs" / "qrv.log").c_str(), &about), 0);
    // The mask leaves just the permission bits: the log is readable by its owner alone, and so is
    // its folder.
    EXPECT_EQ(about.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((data / "logs").c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0700u);

    // A folder the host may not write in loses the line, nothing more.
    ASSERT_EQ(::chmod((data / "logs").c_str(), 0500), 0);
    std::filesystem::remove(data / "logs" / "qrv.log");
    append_log_line(data, "browser integration: lost");
    ::chmod((data / "logs").c_str(), 0700);
    // Permission bits don't hold root back, so the file may well exist there and the check would
    // mean nothing.
    if (::geteuid() != 0) {
        EXPECT_FALSE(std::filesystem::exists(data / "logs" / "qrv.log"));
    }
}

}  // namespace
}  // namespace harvel::nmhost
