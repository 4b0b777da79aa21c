// Find-as-you-type: the search over its stored prefix (one letter cycles,
// a longer prefix starts at the selected row, a pause starts afresh, both
// sides lower-cased by Unicode's full mapping, tables drop control
// characters and blank frames, the search wraps), and the prefix kept in
// window memory between frames of a real window pass.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_support.h"
#include "ui/memory/state/ui_id.h"
#include "ui/table/type_ahead.h"

namespace harvel::ui::table {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

// Expected values in the cases are row indexes into these lists. In greek, "b" matches rows 1 and
// 2 and "br" only row 2, and "Bravo" matches only because the rows are lower-cased too.
const std::vector<std::string> greek = {"Alpha", "beta", "Bravo", "delta"};
// Here "b" matches rows 1 and 2, with other rows before and after them, so a search starting past
// row 2 must wrap to reach row 1.
const std::vector<std::string> fruit = {"apple", "banana", "blue", "cherry"};

// One frame of input: the clock in seconds, the text typed in it and the selection expected
// afterwards. A frame that finds nothing therefore expects the earlier selection, not none.
struct Keys {
    double at;
    std::string typed;
    std::optional<std::uint64_t> then;  // the selection after this frame
};

struct SearchCase {
    const char* name;
    const std::vector<std::string>* rows;
    std::optional<std::uint64_t> selected;
    TypedBy by;
    std::vector<Keys> frames;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Search : public ::testing::TestWithParam<SearchCase> {};

// Plays the frames of one case in order, carrying the record and the selection from frame to frame
// as a window would.
TEST_P(Search, MovesTheSelectionFrameByFrame) {
    const SearchCase& c = GetParam();
    const auto& rows = *c.rows;
    std::optional<memory::TypedRecord> record;
    std::optional<std::uint64_t> selected = c.selected;
    for (const Keys& keys : c.frames) {
        const TypeAheadStep step = type_ahead_step(
            record, keys.typed, keys.at, rows.size(), selected, [&](std::uint64_t i) { return rows[i]; }, c.by);
        // An ignored frame returns no record, and the earlier one must survive it. If a blank
        // frame erased "b", the "r" after it would search for "r" alone and never reach "Bravo".
        if (step.record) record = step.record;
        if (step.found) selected = step.found;
        EXPECT_EQ(selected, keys.then) << "after '" << keys.typed << "' at " << keys.at;
    }
}

constexpr auto none = std::nullopt;

// Two traces at the edge of the pause: "c" at 0 and "b" at 1.0 give the prefix "cb", which matches
// no row, so the selection stays 3. With "b" at 1.1 the prefix is just "b"; the search starts at
// (3 + 1) % 4 = 0 and finds row 1. A selection of 9 in four rows starts at 9 % 4 = 1.
INSTANTIATE_TEST_SUITE_P(
    TypeAhead, Search,
    ::testing::Values(
        SearchCase{"OneLetterTwiceStepsThroughItsRows", &greek, none, TypedBy::table,
                   {{0, "b", 1}, {0.5, "b", 2}}},
        SearchCase{"TwoLettersFindTheLongerPrefix", &greek, none, TypedBy::table, {{0, "b", 1}, {0.3, "r", 2}}},
        SearchCase{"APauseStartsAfresh", &greek, none, TypedBy::table, {{0, "b", 1}, {1.5, "d", 3}}},
        SearchCase{"NoMatchKeepsTheSelection", &greek, 2, TypedBy::table, {{0, "x", 2}, {0.2, "y", 2}}},
        SearchCase{"TheSearchWrapsToTheFirstRow", &greek, 3, TypedBy::table, {{0, "a", 0}}},
        SearchCase{"UpperCaseTypedMatchesLowerCaseRows", &greek, none, TypedBy::table, {{0, "BR", 2}}},
        SearchCase{"ABlankFrameBetweenLettersIsNotAdded", &greek, none, TypedBy::table,
                   {{0, "b", 1}, {0.2, " ", 1}, {0.4, "r", 2}}},
        SearchCase{"ABlankWithLettersInOneFrameIsAdded", &greek, none, TypedBy::table,
                   {{0, "b", 1}, {0.2, " r", 1}}},
        SearchCase{"ControlCharactersAreDropped", &greek, none, TypedBy::table,
                   {{0, "\x1b", none}, {0.1, "b\x7f", 1}, {0.2, "\xc2\x85r", 2}}},
        SearchCase{"RepeatedLetterWrapsPastTheEnd", &fruit, 1, TypedBy::table,
                   {{0, "b", 2}, {0.4, "b", 1}, {0.8, "b", 2}}},
        SearchCase{"BlStopsOnBlue", &fruit, 1, TypedBy::table, {{0, "b", 2}, {0.2, "l", 2}}},
        SearchCase{"BaGoesBackToBanana", &fruit, 1, TypedBy::table, {{0, "b", 2}, {0.2, "a", 1}}},
        SearchCase{"CThenAPauseThenBLooksForBAlone", &fruit, 1, TypedBy::table, {{0, "c", 3}, {1.1, "b", 1}}},
        SearchCase{"ExactlyOneSecondKeepsThePrefix", &fruit, none, TypedBy::table, {{0, "c", 3}, {1.0, "b", 3}}},
        SearchCase{"ASelectionPastTheEndStartsInRange", &fruit, 9, TypedBy::table, {{0, "ch", 3}}},
        SearchCase{"AComboTakesABlankAsTyped", &fruit, 0, TypedBy::combo, {{0, "b", 1}, {0.1, " ", 1}}},
        SearchCase{"FullLowerCasingOnBothSides", &fruit, none, TypedBy::combo, {{0, "CHERRY", 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypeAheadRecord, EmptyListsAndEmptyFramesLeaveThePrefixUntouched) {
    // The calls below come at 3.5, half a second after this record's time, so its prefix is still
    // live and a typed "x" makes "bex".
    const memory::TypedRecord kept{.prefix = "be", .time = 3};
    const RowText text = [](std::uint64_t) { return std::string("beta"); };
    // The three ignored frames differ in cause: no text, no rows, and text that is blank for a
    // table.
    EXPECT_FALSE(type_ahead_step(kept, "", 3.5, 4, none, text, TypedBy::table).record);
    EXPECT_FALSE(type_ahead_step(kept, "t", 3.5, 0, none, text, TypedBy::table).record);
    EXPECT_FALSE(type_ahead_step(kept, "  ", 3.5, 4, none, text, TypedBy::table).record);
    // A search that finds nothing still keeps what was typed.
    const auto step = type_ahead_step(kept, "x", 3.5, 4, none, text, TypedBy::table);
    ASSERT_TRUE(step.record);
    EXPECT_EQ(step.record->prefix, "bex");
    EXPECT_EQ(step.record->time, 3.5);
    EXPECT_FALSE(step.found);
}

TEST(TypeAheadRecord, LowerCasesByTheFullMapping) {
    // Capital I with a dot lower-cases to i and a combining dot (two
    // characters): the row's own lower case must match the typed one.
    const std::vector<std::string> rows = {"Istanbul", "\xc4\xb0zmir"};
    // The expected prefix is i, the combining dot (bytes cc 87) and z. Row 0 lower-cases to
    // "istanbul", which has no dot after its i, so the search moves on to row 1.
    const auto step = type_ahead_step(none, "\xc4\xb0z", 0, rows.size(), none,
                                      [&](std::uint64_t i) { return rows[i]; }, TypedBy::table);
    ASSERT_TRUE(step.record);
    EXPECT_EQ(step.record->prefix, "i\xcc\x87z");
    EXPECT_EQ(step.found, 1u);
}

class KeptPrefix : public MemoryTest {};

// The selection is passed as none in every frame, so each result depends on the stored prefix and
// the clock alone.
TEST_F(KeptPrefix, TheWindowKeepsThePrefixPerTableAndReadsItsClock) {
    HeadlessWindow window(300, 200);
    const RowText text = [](std::uint64_t i) { return greek[i]; };
    std::optional<std::uint64_t> found;
    const auto type = [&](const std::string& typed, const char* table) {
        // Sends one event per byte, so the typed text must be ASCII; a longer UTF-8 character
        // would be split into wrong code points.
        for (const char c : typed) window.push(host::TextEvent{.code_point = static_cast<char32_t>(c)});
        frame(window, [&](memory::WidgetUi& ui) {
            found = type_ahead(ui, table_typed_id(ui, table), greek.size(), none, text, TypedBy::table);
        });
    };
    type("b", "files");
    EXPECT_EQ(found, 1u);
    type("r", "files");
    EXPECT_EQ(found, 2u) << "the prefix br was kept between frames";
    type("r", "queues");
    EXPECT_FALSE(found) << "another table keeps a prefix of its own";
    // Without this pause the prefix would become "brd", which matches no row.
    window.advance(std::chrono::milliseconds(1100));
    type("d", "files");
    EXPECT_EQ(found, 3u) << "after a pause the prefix starts again";
}

}  // namespace
}  // namespace harvel::ui::table
