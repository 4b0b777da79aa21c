// A file's SHA-256 found in lists that sha256sum wrote, text and binary
// mode, with the variations a published list shows.

#include <gtest/gtest.h>

#include <cctype>

#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/checksum_list.h"

namespace harvel::tools {
namespace {

// Lower-case digits, the high half of each byte first, as sha256sum prints them: 0xAF gives "af".
std::string hex(const Sha256& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const auto byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(ChecksumList, FindsWhatSha256sumWrote) {
    harvel::testing::TempFolder folder;
    folder.write("yt-dlp", "one");
    folder.write("gallery-dl.bin", "two");
    // The names are given after a `cd`, so the list holds them without a folder. The `&&` chain
    // makes the exit code show a failure of either call.
    auto made = harvel::testing::program_output(
        {"sh", "-c", "cd '" + folder.path().string() + "' && sha256sum yt-dlp && sha256sum -b gallery-dl.bin"});
    ASSERT_TRUE(made && made->exit_code == 0);
    const std::string list = made->output;
    const std::string one = list.substr(0, 64);
    // A SHA-256 takes 64 hexadecimal digits at the start of its line, and the second line begins
    // right after the first line break.
    const std::string two = list.substr(list.find('\n') + 1, 64);
    ASSERT_NE(list.find("*gallery-dl.bin"), std::string::npos);

    std::string crlf;
    for (char c : list) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        std::string name;
        std::string list;
        std::string file;
        std::optional<std::string> found;
    };
    // In the row with 63 digits the spoiled line and the blank one must be passed over, and the
    // indented line with trailing spaces must still count; expecting `two` shows which line
    // answered.
    const Case cases[] = {
        {"text mode", list, "yt-dlp", one},
        {"binary mode", list, "gallery-dl.bin", two},
        {"CR LF", crlf, "gallery-dl.bin", two},
        {"upper case", upper(one) + "  yt-dlp\n", "yt-dlp", one},
        {"63 digits, then a good line", one.substr(1) + "  yt-dlp\n\n  " + two + "  yt-dlp  \n", "yt-dlp", two},
        {"first of two lines wins", one + "  yt-dlp\n" + two + "  yt-dlp\n", "yt-dlp", one},
        {"case of the name counts", list, "YT-DLP", std::nullopt},
        {"no white space", one + "\n", "yt-dlp", std::nullopt},
        {"not hexadecimal", std::string(64, 'g') + "  yt-dlp\n", "yt-dlp", std::nullopt},
    };
    for (const auto& row : cases) {
        const auto found = checksum_for(row.list, row.file);
        // Ends the test on a mismatch, so the optional read below is never an empty one.
        ASSERT_EQ(found.has_value(), row.found.has_value()) << row.name;
        if (found) {
            EXPECT_EQ(hex(*found), *row.found) << row.name;
        }
    }
}

}  // namespace
}  // namespace harvel::tools
