// Dates in each order and both clocks, custom records kept, and the system's
// conventions from real glibc locales or, under C, from the locale names.

#include "platform/regional.h"

#include <gtest/gtest.h>

#include "i18n/ui_locale.h"
#include "platform/system_regional.h"
#include "platform/tests/scoped_environment.h"

using namespace harvel::platform;
using harvel::platform::test::ScopedEnvironment;

namespace {

// Day and month are both below 10, so a swapped order or a missing zero shows, and hour 21 tells
// the two clocks apart.
constexpr LocalDateTime march_5{.year = 2025, .month = 3, .day = 5, .hour = 21, .minute = 41, .second = 7};
constexpr LocalDateTime december_15{.year = 2026, .month = 12, .day = 15, .hour = 9, .minute = 16, .second = 1};

// The language is process-wide and decides the AM and PM text. Nothing is put back on destruction.
struct EnglishInterface {
    EnglishInterface() { harvel::i18n::set_ui_language("en"); }
};

TEST(RegionalFormats, DatesInEachOrderAndBothClocks) {
    const EnglishInterface english;
    const ResolvedRegional dmy{.custom = true, .clock24 = true, .order = DateOrder::Dmy};
    EXPECT_EQ(regional::format_date(dmy, march_5), "05/03/2025");
    EXPECT_EQ(regional::format_date({.order = DateOrder::Mdy}, march_5), "03/05/2025");
    EXPECT_EQ(regional::format_date({.order = DateOrder::Ymd}, march_5), "2025-03-05");
    EXPECT_EQ(regional::format_time(dmy, march_5), "05/03/2025 21:41:07");
    // With no order given the default is Dmy. 21 becomes 21 - 12 = 9, and the hour loses its
    // leading zero while minutes and seconds keep theirs.
    EXPECT_EQ(regional::format_time({.clock24 = false}, march_5), "05/03/2025 9:41:07 PM");

    struct Clock {
        std::uint8_t h, m, s;
        std::string twelve;
    };
    // Hours 0 and 12 both read 12 and differ only in the marker; a plain hour % 12 would print 0.
    for (const Clock& c : {Clock{0, 5, 0, "12:05:00 AM"}, Clock{12, 30, 0, "12:30:00 PM"},
                           Clock{0, 0, 0, "12:00:00 AM"}, Clock{12, 0, 0, "12:00:00 PM"}}) {
        EXPECT_EQ(regional::format_clock(c.h, c.m, c.s, false), c.twelve);
    }
    EXPECT_EQ(regional::format_clock(7, 5, 9, true), "07:05:09");

    // format_hour_minute takes no clock argument: it follows the record last passed to
    // regional::set, so each set must come before its checks.
    regional::set({.custom = true, .clock24 = false});
    EXPECT_EQ(regional::format_hour_minute(0, 0), "12:00 AM");
    EXPECT_EQ(regional::format_hour_minute(12, 30), "12:30 PM");
    EXPECT_EQ(regional::format_hour_minute(7, 5), "7:05 AM");
    regional::set({.custom = true, .clock24 = true});
    EXPECT_EQ(regional::format_hour_minute(7, 5), "07:05");

    // Only the marker follows the interface language; the digits stay as they are in English.
    harvel::i18n::set_ui_language("fa");
    EXPECT_EQ(regional::format_clock(21, 41, 7, false), "9:41:07 ب.ظ.");
    // Put back because later tests in this process would otherwise inherit Persian.
    harvel::i18n::set_ui_language("en");
}

TEST(RegionalFormats, CustomRecordsKeepTheirChoices) {
    // Weekdays run from 0 to 6. The 9 is clamped to 6, not wrapped, which would give 9 % 7 = 2.
    const Regional record{.custom = true, .order = DateOrder::Ymd, .clock24 = false, .week_start = 9};
    EXPECT_EQ(regional::resolve(record),
              (ResolvedRegional{.custom = true, .clock24 = false, .order = DateOrder::Ymd, .week_start = 6}));
    regional::set(record);
    // The raw record goes in and the resolved one comes out, so readers never see the 9.
    EXPECT_EQ(regional::date_order(), regional::resolve(record));
}

TEST(SystemRegional, GlibcLocalesGiveOrderClockAndFirstWeekday) {
    struct Case {
        std::string locale;
        Regional regional;
        // The locale's own pattern, unlike format_clock: en_US keeps the zero in 09 beside AM, and
        // fa_IR gives its own digits and a two-digit year.
        std::string date_format;  // of 15 December 2026, 09:16:01
    };
    const Case cases[] = {
        {"en_US.UTF-8", {.order = DateOrder::Mdy, .clock24 = false, .week_start = 0},
         "12/15/2026 09:16:01 AM"},
        {"de_DE.UTF-8", {.order = DateOrder::Dmy, .clock24 = true, .week_start = 1},
         "15.12.2026 09:16:01"},
        {"ja_JP.UTF-8", {.order = DateOrder::Ymd, .clock24 = true, .week_start = 0},
         "2026年12月15日 09時16分01秒"},
        {"fa_IR.UTF-8", {.order = DateOrder::Ymd, .clock24 = true, .week_start = 6},
         "۲۶/۱۲/۱۵ ۰۹:۱۶:۰۱"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the old values are back before the next locale is set.
        ScopedEnvironment environment;
        environment.time_locale(c.locale);
        EXPECT_EQ(win32::system_regional(), c.regional) << c.locale;
        EXPECT_EQ(regional::system_date_order(), c.regional) << c.locale;
        EXPECT_EQ(win32::local_date_format(december_15), c.date_format) << c.locale;
    }
}

TEST(SystemRegional, TheCLocaleFallsBackToTheEnvironmentsGuess) {
    ScopedEnvironment environment;
    environment.time_locale("C.UTF-8");
    // The C locale says nothing about a user's conventions, so the answer is empty, and
    // system_date_order falls back to the guess below.
    EXPECT_EQ(win32::system_regional(), std::nullopt);
    EXPECT_EQ(regional::system_date_order(),
              (Regional{.order = DateOrder::Dmy, .clock24 = true, .week_start = 1}));

    struct Case {
        std::string lang;
        Regional guess;
    };
    // The names come with an encoding, with a hyphen or bare. en_AU shows that the region counts,
    // not just the language: a 12-hour clock as in en_US, but day first and weeks from Monday.
    const Case cases[] = {
        {"en_US.UTF-8", {.order = DateOrder::Mdy, .clock24 = false, .week_start = 0}},
        {"de-DE", {.order = DateOrder::Dmy, .clock24 = true, .week_start = 1}},
        {"ja_JP", {.order = DateOrder::Ymd, .clock24 = true, .week_start = 0}},
        {"en_AU", {.order = DateOrder::Dmy, .clock24 = false, .week_start = 1}},
    };
    for (const Case& c : cases) {
        ScopedEnvironment lang;
        // Clears the outer LC_TIME of C.UTF-8 as well. It must come before LANG is set, since it
        // unsets LANG too.
        lang.time_locale("");
        lang.set("LANG", c.lang);
        EXPECT_EQ(regional::environment_date_order(), c.guess) << c.lang;
    }
}

}  // namespace
