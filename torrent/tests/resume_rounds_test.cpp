// Which torrents a round of resume saves asks about: the ones whose numbers
// moved, the ones not seen finished or paused, and all of them every tenth
// round.

#include "torrent/session/resume_rounds.h"

#include <gtest/gtest.h>

namespace harvel::torrent {
namespace {

TorrentSnapshot numbers(std::uint8_t phase, std::uint64_t uploaded = 0) {
    TorrentSnapshot snapshot;
    snapshot.phase = phase;
    snapshot.uploaded_bytes = uploaded;
    return snapshot;
}

TEST(ResumeRounds, OnlyTorrentsWhoseNumbersMovedAreAskedUntilTheTenthRound) {
    ResumeRounds rounds;
    struct FirstSight {
        std::optional<TorrentSnapshot> numbers;
        bool asked;
    };
    const std::vector<std::pair<std::string, FirstSight>> first = {
        {"downloading", {numbers(1), true}}, {"checking", {numbers(0), true}},  {"finished", {numbers(2), false}},
        {"paused", {numbers(3), false}},     {"failed", {numbers(4), true}},    {"unknown", {std::nullopt, true}},
    };
    for (const auto& [key, sight] : first) EXPECT_EQ(rounds.ask(key, sight.numbers), sight.asked) << key;
    rounds.end_round();

    EXPECT_FALSE(rounds.ask("finished", numbers(2)));
    EXPECT_TRUE(rounds.ask("paused", numbers(2)));          // resumed and finished since
    EXPECT_TRUE(rounds.ask("downloading", numbers(1, 5)));  // it sent bytes
    EXPECT_TRUE(rounds.ask("unknown", std::nullopt));        // still not in the table
    rounds.end_round();

    for (std::uint64_t round = 2; round + 1 < ResumeRounds::full_round_every; ++round) {
        EXPECT_FALSE(rounds.ask("finished", numbers(2))) << round;
        EXPECT_FALSE(rounds.ask("downloading", numbers(1, 5))) << round;
        rounds.end_round();
    }
    EXPECT_TRUE(rounds.ask("finished", numbers(2)));
    EXPECT_TRUE(rounds.ask("downloading", numbers(1, 5)));
    rounds.end_round();
    EXPECT_FALSE(rounds.ask("finished", numbers(2)));
}

TEST(ResumeRounds, ATorrentMissingFromARoundCountsAsNewWhenItComesBack) {
    ResumeRounds rounds;
    EXPECT_TRUE(rounds.ask("key", numbers(1)));
    rounds.end_round();
    rounds.end_round();  // removed from the session: not seen
    EXPECT_TRUE(rounds.ask("key", numbers(1)));
    rounds.end_round();
    EXPECT_FALSE(rounds.ask("key", numbers(1)));
}

}  // namespace
}  // namespace harvel::torrent
