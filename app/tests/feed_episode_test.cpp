// The season and episode read out of an article's title.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/feeds/episode.h"

namespace harvel::app::feeds {
namespace {

TEST(FeedEpisode, TitlesGiveTheirSeasonAndEpisode) {
    struct Case {
        const char* title;
        std::optional<Episode> episode;
    };
    const Case cases[] = {
        {"Show.S03E07.720p", Episode{3, 7}},
        {"show s03e07", Episode{3, 7}},
        {"Show S3-E07", Episode{3, 7}},
        {"Show - 4x12 - Name", Episode{4, 12}},
        {"Show.S5.Complete", std::nullopt},
        {"Show S99999E1", std::nullopt},       // five digits are no season
        {"Show 1080x720", std::nullopt},
        {"Show S01E02 and 3x04", Episode{1, 2}},  // the first place counts
        {"Show 9x001 S0000E0000", Episode{9, 1}},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(episode_of(c.title), c.episode) << c.title;
}

}  // namespace
}  // namespace harvel::app::feeds
