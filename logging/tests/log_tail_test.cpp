// The lines a crash report quotes: the end of qrv.log, reaching back into
// qrv.1.log only when qrv.log holds too few, and bytes that are not UTF-8
// shown, not skipped.

#include "logging/log_tail.h"

#include <gtest/gtest.h>

#include "logging/log_file.h"
#include "testing/temp_folder.h"

namespace harvel::logging {
namespace {

using harvel::testing::TempFolder;
using harvel::testing::write_file;

std::string numbered(std::string_view prefix, int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += std::string(prefix) + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> numbered_lines(std::string_view prefix, int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back(std::string(prefix) + std::to_string(i));
    return lines;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LogTail, LastLinesOfTheCurrentAndThePreviousFile) {
    struct Case {
        std::string current;
        std::optional<std::string> previous;  // none: no qrv.1.log
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {numbered("new ", 1, 40), numbered("old ", 1, 500),
         joined(numbered_lines("old ", 391, 500), numbered_lines("new ", 1, 40))},
        {numbered("new ", 1, 200), "\xFF never read\n", numbered_lines("new ", 51, 200)},
        {"a\r\nb\xFF\xFE"
         "c\nlast without end",
         std::nullopt,
         {"a",
          "b\uFFFD\uFFFD"
          "c",
          "last without end"}},
        {"", "x\n\ny", {"x", "", "y"}},
    };
    for (const Case& c : cases) {
        const TempFolder temp;
        const auto logs = temp.path() / "logs";
        std::filesystem::create_directory(logs);
        write_file(log_file_path(logs, "qrv"), c.current);
        if (c.previous) write_file(rotated_log_path(logs, "qrv", 1), *c.previous);
        write_file(rotated_log_path(logs, "qrv", 2), "never read\n");
        write_file(log_file_path(logs, "monitor"), "never read\n");
        EXPECT_EQ(read_log_tail(temp.path(), 150), c.tail) << c.current.substr(0, 20);
    }
}

TEST(LogTail, NoFilesGiveNoLines) {
    const TempFolder temp;
    EXPECT_TRUE(read_log_tail(temp.path(), 150).empty());
}

}  // namespace
}  // namespace harvel::logging
