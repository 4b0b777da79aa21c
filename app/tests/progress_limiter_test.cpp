// The progress window's Speed Limiter fields: a typed limit read as its
// digits in KBytes/sec and saturated instead of wrapping, a limit shown in
// KB (1 below a kilobyte), the page filled once from the download, and
// which frames hand a limit over.

#include <gtest/gtest.h>

#include <limits>

#include "app/progress/limiter_fields.h"

namespace harvel::app::progress {
namespace {

constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

TEST(progress_limiter, ATypedLimitIsItsDigitsTimes1024AndNeverWraps) {
    struct Case {
        const char* text;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {"10", 10240},
        {"2a0", 20480},  // the box keeps only the digits
        {"", 0},
        {"000", 0},
        {"+5", 5120},
        {"18014398509481983", 18014398509481983ULL * 1024},  // the last KB figure that fits
        {"18014398509481984", most},                          // 2^64 bytes: saturates, never 0
        {"18014398509481985", most},
        {"99999999999999999999999", most},  // past 2^64 KB itself
    };
    for (const Case& c : cases) EXPECT_EQ(limit_bytes(c.text), c.bytes) << c.text;
    EXPECT_EQ(digits_only("2a0 k/s"), "20");
}

TEST(progress_limiter, ALimitIsShownInKilobytesAndOneBelowAKilobyte) {
    EXPECT_EQ(limit_kb_text(500), "1");
    EXPECT_EQ(limit_kb_text(0), "1");
    EXPECT_EQ(limit_kb_text(1024), "1");
    EXPECT_EQ(limit_kb_text(204800), "200");
    EXPECT_EQ(limit_kb_text(2047), "1");
}

TEST(progress_limiter, ThePageIsFilledOnceFromTheDownload) {
    model::Item row;
    ProgressWindow fresh = ProgressWindow::new_state(1, true);
    load_limiter(fresh, row, std::nullopt);
    EXPECT_EQ(fresh.limit_text, "10");
    EXPECT_EQ(fresh.upload_text, "50");
    EXPECT_FALSE(fresh.use_limiter);
    EXPECT_FALSE(fresh.remember_limit);

    row.own_limit = 500;
    ProgressWindow remembered = ProgressWindow::new_state(1, true);
    load_limiter(remembered, row, std::nullopt);
    EXPECT_EQ(remembered.limit_text, "1");
    EXPECT_TRUE(remembered.use_limiter);
    EXPECT_TRUE(remembered.remember_limit);
    // A later change of the row does not refill the page.
    row.own_limit = 204800;
    load_limiter(remembered, row, std::nullopt);
    EXPECT_EQ(remembered.limit_text, "1");

    // The running download's own limit comes first and is not "remembered".
    ProgressWindow live = ProgressWindow::new_state(1, true);
    load_limiter(live, row, 30720);
    EXPECT_EQ(live.limit_text, "30");
    EXPECT_TRUE(live.use_limiter);
    EXPECT_FALSE(live.remember_limit);

    row.torrent.emplace();
    row.torrent->upload_limit = 51200 * 2;
    ProgressWindow torrent = ProgressWindow::new_state(1, true);
    load_limiter(torrent, row, std::nullopt);
    EXPECT_TRUE(torrent.limit_upload);
    EXPECT_EQ(torrent.upload_text, "100");
}

TEST(progress_limiter, WhatAFrameHandsOver) {
    struct Case {
        const char* name;
        bool use_before;
        bool use_after;
        const char* text;
        bool remember;
        bool remember_changed;
        bool committed;
        std::optional<SetLimit> handed;
    };
    const Case cases[] = {
        {"ticking with 10", false, true, "10", false, false, false, SetLimit{true, 10240, false}},
        {"ticking with an empty text", false, true, "", false, false, false, std::nullopt},
        {"a number committed later", true, true, "20", false, false, true, SetLimit{true, 20480, false}},
        {"unticking, any text", true, false, "", false, false, false, SetLimit{false, 0, false}},
        {"unticking with 10", true, false, "10", false, false, false, SetLimit{false, 10240, false}},
        {"the remember box alone", false, false, "10", true, true, false, SetLimit{false, 10240, true}},
        {"committed while off", false, false, "10", false, false, true, std::nullopt},
        {"nothing touched", true, true, "10", false, false, false, std::nullopt},
        {"a huge number", false, true, "18014398509481985", false, false, false, SetLimit{true, most, false}},
    };
    for (const Case& c : cases) {
        ProgressWindow window = ProgressWindow::new_state(1, true);
        window.use_limiter = c.use_after;
        window.limit_text = c.text;
        window.remember_limit = c.remember;
        commit_limit(window, {.use_before = c.use_before, .remember_changed = c.remember_changed, .committed = c.committed});
        EXPECT_EQ(window.pending_limit, c.handed) << c.name;
    }
}

TEST(progress_limiter, TheUploadLimitIsHandedOverByTheSameRule) {
    ProgressWindow window = ProgressWindow::new_state(1, true);
    window.limit_upload = true;
    commit_upload_limit(window, false, false);
    EXPECT_EQ(window.pending_upload_limit, (SetUploadLimit{true, 51200}));
    window.pending_upload_limit.reset();
    window.upload_text = "";
    commit_upload_limit(window, true, true);
    EXPECT_FALSE(window.pending_upload_limit) << "an empty text with the limit on waits";
    window.limit_upload = false;
    commit_upload_limit(window, true, false);
    EXPECT_EQ(window.pending_upload_limit, (SetUploadLimit{false, 0}));
}

}  // namespace
}  // namespace harvel::app::progress
