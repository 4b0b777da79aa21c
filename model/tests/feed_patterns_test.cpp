// A rule's patterns as RE2 compiles them (case, the 1 MiB bound, errors in
// RE2's words) and the numbers read out of a match's capture groups.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/feeds/group_number.h"
#include "model/feeds/rule_regex.h"

namespace harvel::model {
namespace {

bool finds(const re2::RE2& pattern, const std::string& text) {
    return re2::RE2::PartialMatch(text, pattern);
}

TEST(rss_rule_regex, MatchesWithoutCaseAndWithTheUsualAnchors) {
    struct Case {
        const char* pattern;
        const char* title;
        bool found;
    };
    const Case cases[] = {
        {"ABC", "abc", true},
        {"abc", "xABCx", true},
        {"Ärger", "ärger im büro", true},  // case folding covers more than ASCII
        {"^show", "the show", false},
        {"show$", "show\nnext", false},  // "$" only at the end of the text
        {"a.b", "a\nb", false},          // "." short of a line feed
        {"a b", "ab", false},            // blanks in the pattern count
        {"1080p|720p", "Show 720P", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto compiled = rss::rule_regex(c.pattern);
        ASSERT_TRUE(compiled) << compiled.error();
        EXPECT_EQ(finds(**compiled, c.title), c.found);
    }
}

TEST(rss_rule_regex, ABadPatternGivesRe2sWordsSaveTheSizeBoundAndTheNextOneStillCompiles) {
    struct Case {
        const char* pattern;
        const char* error;
    };
    const Case cases[] = {
        {"(abc", "missing ): (abc"},
        {"((a{1000}){1000}){1000}", "invalid repetition size: {1000}"},
        // Well within RE2's own default of 8 MiB, but over the rule's 1 MiB.
        {"\\pL{100}", "Compiled regex exceeds size limit of 1048576 bytes."},
        {"\\pL{1000}", "Compiled regex exceeds size limit of 1048576 bytes."},
        {"(\\pL{20}){20}", "Compiled regex exceeds size limit of 1048576 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto compiled = rss::rule_regex(c.pattern);
        ASSERT_FALSE(compiled);
        EXPECT_EQ(compiled.error(), c.error);
        const auto next = rss::rule_regex("s01");
        ASSERT_TRUE(next) << next.error();
        EXPECT_TRUE(finds(**next, "Show S01E02"));
    }
}

TEST(rss_rule_regex, AMebibyteTitleIsSearchedWithoutBacktracking) {
    // A backtracking engine takes exponential time over this pair; RE2 reads
    // the text once.
    const auto compiled = rss::rule_regex("(a+)+b");
    ASSERT_TRUE(compiled) << compiled.error();
    const std::string title(std::size_t{1} << 20, 'a');
    EXPECT_FALSE(finds(**compiled, title));
    EXPECT_TRUE(finds(**compiled, title + "B"));
}

// The groups of the first match of `pattern` in `title`: index 0 is the
// whole match, as RE2::Match fills them. They point into `title`, which the
// caller keeps.
std::array<re2::StringPiece, 5> groups_of(const char* pattern, std::string_view title) {
    const re2::RE2 compiled(pattern);
    EXPECT_TRUE(compiled.ok()) << compiled.error();
    EXPECT_EQ(compiled.NumberOfCapturingGroups(), 4);
    std::array<re2::StringPiece, 5> groups{};
    const bool matched =
        compiled.Match(re2::StringPiece(title.data(), title.size()), 0, title.size(),
                       re2::RE2::UNANCHORED, groups.data(), groups.size());
    EXPECT_TRUE(matched) << title;
    return groups;
}

TEST(rss_group_number, DigitsWithAnOptionalPlusUpToTheUnsignedLimit) {
    // Wide groups, so that the reading itself meets every kind of text.
    const char* any_text = "^S([^E]*)E(.*)$|^(.*)x(.*)$";
    using Number = std::optional<std::uint32_t>;
    struct Case {
        const char* title;
        Number first, second, third, fourth;
    };
    const Case cases[] = {
        {"S+7E007", 7, 7, {}, {}},        {"S4294967295E0", 4294967295u, 0, {}, {}},
        {"S4294967296E1", {}, 1, {}, {}}, {"S-1E7a", {}, {}, {}, {}},
        {"S+E-", {}, {}, {}, {}},         {"SE 7", {}, {}, {}, {}},  // an empty group and a blank
        {"12x3", {}, {}, 12, 3},  // the first alternative took no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto groups = groups_of(any_text, c.title);
        EXPECT_EQ(rss::group_number(groups, 1), c.first);
        EXPECT_EQ(rss::group_number(groups, 2), c.second);
        EXPECT_EQ(rss::group_number(groups, 3), c.third);
        EXPECT_EQ(rss::group_number(groups, 4), c.fourth);
        EXPECT_EQ(rss::group_number(groups, 5), std::nullopt);  // no such group
    }
}

TEST(rss_group_number, TheSeasonAndEpisodePattern) {
    const char* episodes = "(?i)(?:\\bS(\\d{1,4})[ ._-]?E(\\d{1,4})|\\b(\\d{1,2})x(\\d{1,3})\\b)";
    const auto s03e07 = groups_of(episodes, "Show.s03.E07.720p");
    EXPECT_EQ(rss::group_number(s03e07, 1), 3u);
    EXPECT_EQ(rss::group_number(s03e07, 2), 7u);
    EXPECT_EQ(rss::group_number(s03e07, 3), std::nullopt);
    const auto four_by_twelve = groups_of(episodes, "Show 4x012");
    EXPECT_EQ(rss::group_number(four_by_twelve, 1), std::nullopt);
    EXPECT_EQ(rss::group_number(four_by_twelve, 3), 4u);
    EXPECT_EQ(rss::group_number(four_by_twelve, 4), 12u);
}

}  // namespace
}  // namespace harvel::model
