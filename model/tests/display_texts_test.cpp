// The texts windows show: sizes, rates and durations in English and from the
// Persian catalogue, time stamps and dates by region and language, the log.

#include "model/display_texts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "i18n/ui_locale.h"
#include "model/download_log.h"
#include "platform/regional.h"
#include "platform/tests/scoped_environment.h"

using namespace harvel::model;
using harvel::platform::LocalDateTime;
using harvel::platform::test::ScopedEnvironment;

namespace {

// These marks (left-to-right isolate and pop directional isolate) keep a number in one piece
// inside right-to-left text. They are invisible in a failure message but count in the comparison.
constexpr std::string_view lri = "\u2066";
constexpr std::string_view pdi = "\u2069";

std::string isolated(std::string_view text) { return std::string(lri) + std::string(text) + std::string(pdi); }
// Values the caller did not isolate get a first-strong isolate.
std::string first_strong(std::string_view text) { return "\u2068" + std::string(text) + std::string(pdi); }

// Holds the language for one scope. The destructor goes back to English and not to the language
// set before, so an outer Persian scope would not survive an inner one.
class InLanguage {
public:
    explicit InLanguage(std::string_view code) { harvel::i18n::set_ui_language(code); }
    ~InLanguage() { harvel::i18n::set_ui_language("en"); }
};

TEST(SizeTexts, EnglishSizesRatesAndDurations) {
    const InLanguage english("en");
    struct Size {
        std::uint64_t bytes;
        std::string text;
    };
    // Units change at powers of 1024, with 1023 the last size in bytes. GB is the largest unit, so
    // 2^40 bytes reads "1024.00 GB".
    for (const Size& c : {Size{0, "0 bytes"}, Size{1, "1 byte"}, Size{1023, "1023 bytes"},
                          Size{1024, "1.00 KB"}, Size{1536, "1.50 KB"}, Size{1'048'576, "1.00 MB"},
                          Size{1'073'741'824, "1.00 GB"}, Size{1ull << 40, "1024.00 GB"},
                          Size{1152, "1.12 KB"}}) {  // 1.125: a tie goes to the even digit
        EXPECT_EQ(size_text(c.bytes), c.text) << c.bytes;
    }
    // The precise form does not drop to bytes: 512 is shown as half a kilobyte.
    EXPECT_EQ(size_text_precise(512), "0.500 KB");
    EXPECT_EQ(size_text_precise(1'048'576), "1.000 MB");

    struct Rate {
        double bytes_per_second;
        std::string text;
    };
    // A negative or NaN rate reads as zero. 199838720 / 1048576 is about 190.58105, which gives
    // 190.581.
    for (const Rate& c :
         {Rate{512, "0.500 KB/sec"}, Rate{1'048'576, "1.000 MB/sec"}, Rate{0, "0.000 KB/sec"},
          Rate{-2048, "0.000 KB/sec"}, Rate{199'838'720, "190.581 MB/sec"},
          Rate{std::nan(""), "0.000 KB/sec"}}) {
        EXPECT_EQ(speed_text(c.bytes_per_second), c.text) << c.bytes_per_second;
    }

    struct Duration {
        double seconds;
        std::string text;
    };
    // Seconds are rounded before they are split into units, so 59.6 becomes 60 and reads "1 min 0
    // sec", not "60 sec". From one hour up the seconds are left out: 7265 is 2 hours and 65
    // seconds, shown as 1 minute. Negative and NaN values read as zero.
    for (const Duration& c : {Duration{0.4, "0 sec"}, Duration{0.5, "1 sec"}, Duration{42, "42 sec"},
                              Duration{59.6, "1 min 0 sec"}, Duration{65, "1 min 5 sec"},
                              Duration{3599, "59 min 59 sec"}, Duration{3600, "1 hour(s) 0 min"},
                              Duration{7265, "2 hour(s) 1 min"}, Duration{-5, "0 sec"},
                              Duration{std::nan(""), "0 sec"}}) {
        EXPECT_EQ(duration_text(c.seconds), c.text) << c.seconds;
    }
    EXPECT_EQ(checking_text("42%"), "Checking 42%");
    const std::vector<std::string> types{"zip", "rar", "7z"};
    EXPECT_EQ(types_text(types), "zip rar 7z");
    EXPECT_EQ(types_text({}), "");
}

TEST(SizeTexts, PersianTextsComeFromTheCatalogue) {
    const InLanguage persian("fa");
    struct Case {
        std::string text;
        std::string expected;
    };
    // The texts are made while this array is being filled, so the language must be set before it.
    // Digits, grouping mark and decimal mark are Persian. Sizes and rates carry left-to-right
    // isolates, while the numbers in durations carry first-strong ones.
    const Case cases[] = {
        {size_text(1), isolated("۱") + " بایت"},
        {size_text(1023), isolated("۱٬۰۲۳") + " بایت"},
        {size_text(1024), isolated("۱٫۰۰") + " کیلوبایت"},
        {size_text(1'610'612'736), isolated("۱٫۵۰") + " گیگابایت"},
        {size_text(1536), isolated("۱٫۵۰") + " کیلوبایت"},
        {size_text_precise(1'048'576), isolated("۱٫۰۰۰") + " مگابایت"},
        {speed_text(512), isolated("۰٫۵۰۰") + " کیلوبایت/ثانیه"},
        {speed_text(3'145'728), isolated("۳٫۰۰۰") + " مگابایت/ثانیه"},
        {duration_text(42), first_strong("۴۲") + " ثانیه"},
        {duration_text(65), first_strong("۱") + " دقیقه " + first_strong("۵") + " ثانیه"},
        {duration_text(7265), first_strong("۲") + " ساعت " + first_strong("۱") + " دقیقه"},
        {checking_text("۴۲٪"), "در حال بررسی " + first_strong("۴۲٪")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(TimeStamps, WrittenAndReadInLocalTimeWithEnglishMonths) {
    constexpr std::time_t moment = 1'797'326'161;  // 2026-12-15 09:16:01 UTC
    struct Case {
        std::string zone;
        std::string stamp;
    };
    // Tehran is three and a half hours ahead of UTC, so the same moment reads 12:46:01 there.
    for (const Case& c : {Case{"UTC", "Dec 15 09:16:01 2026"}, Case{"Asia/Tehran", "Dec 15 12:46:01 2026"}}) {
        ScopedEnvironment environment;
        environment.set("TZ", c.zone);
        EXPECT_EQ(log_timestamp_at(moment), c.stamp) << c.zone;
        const InLanguage persian("fa");
        EXPECT_EQ(log_timestamp_at(moment), c.stamp) << "months stay English";
    }
    EXPECT_EQ(parse_log_timestamp("  Dec 15 09:16:01 2026 \n"),
              (LocalDateTime{.year = 2026, .month = 12, .day = 15, .hour = 9, .minute = 16, .second = 1}));
    // Each text breaks one rule: an English month name, a day the month has, an hour below 24,
    // nothing after the year, a two-digit day. The last is no stamp at all.
    for (std::string_view bad : {"Dez 15 09:16:01 2026", "Feb 30 09:16:01 2026", "Dec 15 24:00:00 2026",
                                 "Dec 15 09:16:01 2026 x", "Dec 5 09:16:01 2026", "yesterday"}) {
        EXPECT_EQ(parse_log_timestamp(bad), std::nullopt) << bad;
    }
    // The current time has no fixed text to compare with, so the stamp is only required to parse.
    const std::string now = log_timestamp_now();
    EXPECT_TRUE(parse_log_timestamp(now)) << now;
}

TEST(TimeStamps, DatesFollowTheRegionalChoiceAndTheLanguage) {
    // Five past midnight tells the clocks apart: a 12-hour clock shows 12:05:09 AM, a 24-hour one
    // 00:05:09.
    const LocalDateTime night{.year = 2025, .month = 3, .day = 3, .hour = 0, .minute = 5, .second = 9};
    ScopedEnvironment environment;
    environment.time_locale("en_US.UTF-8");
    const InLanguage english("en");

    harvel::platform::regional::set({.custom = false});
    EXPECT_EQ(date_time_text(night), "Mar 03 12:05:09 AM 2025");
    // A stored stamp is parsed and written anew, which also drops the blanks round it; text that
    // does not parse comes back unchanged.
    EXPECT_EQ(timestamp_text(" Mar 03 00:05:09 2025 "), "Mar 03 12:05:09 AM 2025");
    EXPECT_EQ(timestamp_text("not a stamp"), "not a stamp");

    // The custom choice overrides the 12-hour clock of en_US, and the all-number date is isolated
    // even in English.
    harvel::platform::regional::set(
        {.custom = true, .order = harvel::platform::DateOrder::Ymd, .clock24 = true});
    EXPECT_EQ(date_time_text(night), isolated("2025-03-03 00:05:09"));

    // With the interface in English the German locale changes only the clock, and the month stays
    // a name. In Persian the same locale gives its own day.month.year order.
    environment.time_locale("de_DE.UTF-8");
    harvel::platform::regional::set({.custom = false});
    EXPECT_EQ(date_time_text(night), "Mar 03 00:05:09 2025");
    const InLanguage persian("fa");
    EXPECT_EQ(date_time_text(night), isolated("۰۳.۰۳.۲۰۲۵ ۰۰:۰۵:۰۹")) << "the language's digits";
    harvel::platform::regional::set(
        {.custom = true, .order = harvel::platform::DateOrder::Ymd, .clock24 = true});
    EXPECT_EQ(date_time_text(night), isolated("۲۰۲۵-۰۳-۰۳ ۰۰:۰۵:۰۹"));
    // The regional choice outlives the scoped objects above, so it is put back by hand for the
    // tests that follow.
    harvel::platform::regional::set({.custom = false});
}

TEST(DownloadLog, KeepsTheNewestFiftyEntries) {
    std::vector<LogEntry> log;
    // Fills the log to its limit with entries 0 to 49, so the next push must drop entry 0 and
    // leave entry 1 in front.
    for (int i = 0; i < 50; ++i) push_log(log, i, "entry " + std::to_string(i));
    push_log(log, 50, "newest");
    ASSERT_EQ(log.size(), 50u);
    EXPECT_EQ(log.front(), (LogEntry{1, "entry 1"}));
    EXPECT_EQ(log.back(), (LogEntry{50, "newest"}));

    // A log that is already too long is not cut to fifty: one entry leaves for the one that comes
    // in, and the size stays 60.
    std::vector<LogEntry> long_log(60, LogEntry{7, "read from a file"});
    push_log(long_log, 8, "new");
    EXPECT_EQ(long_log.size(), 60u);
    EXPECT_EQ(long_log.back().text, "new");
}

}  // namespace
