// What is learned of a host's connection limit: taken on a second refusal
// within ten minutes, forgotten after them, and the largest file noted.

#include "engine/web/host_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harvel::engine {
namespace {

using std::chrono::seconds;

class HostTableTest : public testing::Test {
protected:
    HostTable::Clock::time_point now{seconds(1'000'000)};
    HostTable table{[this] { return now; }};
};

TEST_F(HostTableTest, LimitIsLearnedOnTheSecondRefusalWithinTheWindow) {
    EXPECT_EQ(table.lookup("a.example"), std::nullopt);
    EXPECT_EQ(table.record_refusal("a.example", 3), (HostTable::Refusal{false, 3}));
    EXPECT_EQ(table.lookup("a.example"), std::nullopt);  // one strike is not a limit
    now += seconds(599);
    // The larger count stands; a refusal with none active counts as one.
    EXPECT_EQ(table.record_refusal("a.example", 0), (HostTable::Refusal{true, 3}));
    EXPECT_EQ(table.record_refusal("a.example", 5), (HostTable::Refusal{true, 5}));
    EXPECT_EQ(table.lookup("a.example"), 5u);
    EXPECT_EQ(table.lookup("b.example"), std::nullopt);
}

TEST_F(HostTableTest, WindowRunsFromTheLastUpdate) {
    table.record_refusal("a.example", 2);
    now += seconds(599);
    table.record_refusal("a.example", 2);
    now += seconds(599);
    EXPECT_EQ(table.lookup("a.example"), 2u);
    now += seconds(1);  // 600 s after the last refusal: forgotten
    EXPECT_EQ(table.lookup("a.example"), std::nullopt);
    EXPECT_EQ(table.largest_size("a.example"), std::nullopt);
}

TEST_F(HostTableTest, RefusalAfterTheWindowStartsAgain) {
    table.record_refusal("a.example", 6);
    table.record_refusal("a.example", 6);
    now += seconds(600);
    EXPECT_EQ(table.record_refusal("a.example", 2), (HostTable::Refusal{false, 2}));
    EXPECT_EQ(table.lookup("a.example"), std::nullopt);
}

TEST_F(HostTableTest, SizesAreNotedOnlyForKnownHosts) {
    table.note_size("a.example", 100);
    EXPECT_EQ(table.largest_size("a.example"), std::nullopt);
    table.record_refusal("a.example", 1);
    table.note_size("a.example", 100);
    table.note_size("a.example", 40);
    EXPECT_EQ(table.largest_size("a.example"), 100u);
    EXPECT_EQ(table.lookup("a.example"), std::nullopt);  // a size is no strike
}

TEST_F(HostTableTest, LimitsListOnlyTheLimitsInForceSortedByHost) {
    using Listed = std::vector<std::pair<std::string, std::uint32_t>>;
    table.record_refusal("old.example", 4);
    table.record_refusal("old.example", 4);
    now += seconds(600);
    table.record_refusal("once.example", 3);  // one strike: no limit yet
    table.record_refusal("b.example", 2);
    table.record_refusal("b.example", 2);
    table.record_refusal("a.example", 6);
    table.record_refusal("a.example", 1);
    EXPECT_EQ(table.limits(), (Listed{{"a.example", 6}, {"b.example", 2}}));
}

}  // namespace
}  // namespace harvel::engine
