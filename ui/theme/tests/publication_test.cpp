// Publishing the theme and reading it from many threads: the classic look
// before anything is published, the newest record after one call, no lock
// or allocation while nothing changed, no new record for one that is
// known or already published, and the desktop's text size scaling every
// text size of what is published, now and later.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ui/theme/known_themes.h"
#include "ui/theme/publication.h"
#include "ui/theme/tests/allocation_counter.h"

namespace harvel::ui::theme {
namespace {

using testing::AllocationsSince;

Theme file_like(const std::string& id) {
    Theme theme = classic_theme();
    theme.id = id;
    theme.name = "A file theme of the tests";
    theme.light.window = rgb(1, 2, 3);
    return theme;
}

TEST(Publication, AThreadThatSawNoPublicationReadsTheClassicLookWithoutTheLock) {
    std::thread fresh([] {
        const auto locks = detail::read_lock_takes();
        EXPECT_EQ(&current(0), &classic_theme());
        EXPECT_EQ(detail::read_lock_takes(), locks);
    });
    fresh.join();
}

TEST(Publication, AThreadThatFirstAsksAfterSeveralPublicationsGetsTheLatest) {
    publish(file_like("first"));
    publish(file_like("second"));
    publish(file_like("third"));
    std::thread late([] { EXPECT_EQ(current().id, "third"); });
    late.join();
    publish(classic_theme());
}

TEST(Publication, ReadingWhileNothingChangedTakesNoLockAndAllocatesNothing) {
    publish(file_like("read-again"));
    const auto seen = generation();
    (void)current(seen);
    const auto locks = detail::read_lock_takes();
    const AllocationsSince allocations;
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(current(generation()).id, "read-again");
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_EQ(detail::read_lock_takes(), locks);
    publish(classic_theme());
}

TEST(Publication, KnownAndAlreadyPublishedRecordsAreNotKeptAgain) {
    const Theme classic_copy = classic_theme();
    // The built-in themes are read on first use, once; switching after that allocates nothing.
    (void)known_themes();
    {
        const AllocationsSince allocations;
        publish(classic_copy);
        EXPECT_EQ(&current(), &classic_theme());
        publish(classic_copy);
        EXPECT_EQ(allocations.count(), 0u) << "switching to the classic look allocated";
    }
    const Theme mine = file_like("mine");
    publish(mine);
    const Theme* kept = &current();
    EXPECT_NE(kept, &mine);
    EXPECT_EQ(*kept, mine);
    {
        Theme again = mine;
        const AllocationsSince allocations;
        publish(std::move(again));
        EXPECT_EQ(&current(), kept) << "an unchanged record was kept a second time";
        EXPECT_EQ(allocations.count(), 0u);
    }
    publish(file_like("other"));
    EXPECT_EQ(*kept, mine) << "a record published earlier stays good";
    publish(classic_theme());
}

TEST(Publication, EachPublicationCountsOneGeneration) {
    const auto before = generation();
    publish(classic_theme());
    publish(classic_theme());
    EXPECT_EQ(generation(), before + 2);
}

// Run under ThreadSanitizer too (scripts/build --sanitize=thread).
TEST(Publication, EightReadersAndAPublisherAgreeOnTheNewestRecord) {
    publish(classic_theme());
    std::atomic<bool> publishing{true};
    std::atomic<int> bad_reads{0};
    std::atomic<int> stale{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i) {
        readers.emplace_back([&] {
            while (publishing.load()) {
                const Theme& theme = current();
                if (theme.id != "classic" && theme.id != "cycled") ++bad_reads;
                if (theme.sizes.font_body != 12) ++bad_reads;
            }
            // One call after the last publication finds it.
            if (current().id != "cycled") ++stale;
        });
    }
    const Theme cycled = file_like("cycled");
    for (int round = 0; round < 300; ++round) {
        publish(classic_theme());
        publish(cycled);
        publish(classic_theme());
    }
    publish(cycled);
    publishing = false;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(bad_reads.load(), 0);
    EXPECT_EQ(stale.load(), 0);
    publish(classic_theme());
}

TEST(Publication, TheDesktopsTextSizeGivesTheScaleTheWindowsDrawAtAndLeavesTheRecordsAlone) {
    publish(file_like("scaled"));
    const Theme given = current();
    // GTK's 11 points at 144 dpi over the classic dialog text's 11 points.
    const float desktop = 11 * 144.0F / 72;
    ASSERT_TRUE(set_desktop_text_size(desktop));
    EXPECT_FLOAT_EQ(desktop_text_scale(), 2);
    EXPECT_EQ(current(), given) << "the text sizes stay in points; the zoom grows them with the layout";
    EXPECT_FALSE(set_desktop_text_size(desktop)) << "the same size changes nothing";
    EXPECT_FALSE(set_desktop_text_size(0)) << "no size is no scale";
    EXPECT_FLOAT_EQ(desktop_text_scale(), 2);

    ASSERT_TRUE(set_desktop_text_size(11));
    EXPECT_FLOAT_EQ(desktop_text_scale(), 1);
    publish(classic_theme());
    EXPECT_EQ(&current(), &classic_theme());
}

}  // namespace
}  // namespace harvel::ui::theme
