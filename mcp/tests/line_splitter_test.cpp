// Lines as the transport cuts them: across reads, with CR LF and a BOM, a
// line at the limit kept and one past it dropped up to its line feed and
// told as dropped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/protocol/line_transport.h"

namespace harvel::mcp {
namespace {

std::vector<std::string> lines_of(const std::vector<std::string>& reads, std::size_t limit) {
    LineSplitter splitter(limit);
    std::vector<std::string> lines;
    const auto take = [&](const CutLine& line) { lines.push_back(line.value_or("(too long)")); };
    for (const std::string& read : reads) splitter.feed(read, take);
    if (auto last = splitter.finish()) lines.push_back("(end) " + last->value_or("(too long)"));
    return lines;
}

TEST(LineSplitter, CutsCleansAndDropsOverlongLines) {
    struct Case {
        std::vector<std::string> reads;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"ab", "c\nd", "e\n"}, {"abc", "de"}},
        {{"a\r\n\xEF\xBB\xBF", "b\r", "\n"}, {"a", "b"}},
        {{"a\rb\n"}, {"a\rb"}},
        {{"12345678\n123456789\nok\n"}, {"12345678", "(too long)", "ok"}},
        {{"1234", "56789", "0\n", "ok"}, {"(too long)", "(end) ok"}},
        {{"\n\n"}, {"", ""}},
        {{"123456789"}, {"(end) (too long)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.reads, 8), c.lines) << ::testing::PrintToString(c.reads);
}

}  // namespace
}  // namespace harvel::mcp
