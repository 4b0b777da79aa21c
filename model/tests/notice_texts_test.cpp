// The texts of the download-limit notice and of a locked keyring, in
// English and in Persian, and the notice list every thread appends to.

#include <gtest/gtest.h>

#include <thread>

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "model/notices/keyring_message.h"
#include "model/notices/limit_notice_texts.h"
#include "model/notices/notice_list.h"
#include "platform/regional.h"

namespace {

using namespace harvel::model;

// The UI language is shared by the whole process, so it is set back when the object goes out of
// scope, even after a failed ASSERT. It goes back to "en" and not to the language before, so two
// of these shouldn't overlap. The object needs a name: an unnamed one would be destroyed at the
// end of its own statement.
class InLanguage {
public:
    explicit InLanguage(std::string_view code) { harvel::i18n::set_ui_language(code); }
    ~InLanguage() { harvel::i18n::set_ui_language("en"); }
};

// The regional clock choice for one case; the system's afterwards.
class WithClock {
public:
    explicit WithClock(bool clock24) { harvel::platform::regional::set({.custom = true, .clock24 = clock24}); }
    ~WithClock() { harvel::platform::regional::set(harvel::platform::regional::system_date_order()); }
};

// Seconds for a wall-clock time on day 20,614, with no time zone added: 20:35 is 74,100 seconds
// after that day's midnight. The fixed day keeps the results independent of when the test runs.
constexpr std::int64_t local_moment(int hour, int minute) { return 20'614LL * 86'400 + hour * 3'600 + minute * 60; }

TEST(LimitNotice, NamesTheCapAndTheResumeTimeByTheRegionalClock) {
    const InLanguage english("en");
    const std::int64_t evening = local_moment(20, 35);
    const ResumeWait half_hour{.seconds = 30 * 60, .nanoseconds = 0};
    struct Case {
        const char* name;
        bool clock24;
        std::int64_t now;
        ResumeWait wait;
        const char* time;
    };
    // 20:35 and half an hour give 21:05. At 9:04:59 a wait of one nanosecond is rounded up to a
    // second and shows 9:05; cut off, it would show 9:04. Twenty minutes from 23:50 wrap to 00:10.
    // A wait of UINT64_MAX seconds can't be added to the time, so the current time, 8:35 PM, is
    // shown.
    const Case cases[] = {
        {"12-hour", false, evening, half_hour, "9:05 PM"},
        {"24-hour", true, evening, half_hour, "21:05"},
        {"a part second counts whole", false, local_moment(9, 4) + 59, {.seconds = 0, .nanoseconds = 1}, "9:05 AM"},
        {"past midnight", true, local_moment(23, 50), {.seconds = 20 * 60, .nanoseconds = 0}, "00:10"},
        {"too far counts as no wait", false, evening, {.seconds = UINT64_MAX, .nanoseconds = 1}, "8:35 PM"},
    };
    for (const Case& c : cases) {
        // Made anew in each pass, so the system's clock choice is back before the next row sets
        // its own.
        const WithClock clock(c.clock24);
        const auto [cap, resume] = limit_notice_texts(500, 24, c.wait, c.now);
        EXPECT_EQ(cap, "The download limit (500 MBytes every 24 hours) has been reached.") << c.name;
        EXPECT_EQ(resume, std::string("Downloads stopped and will resume automatically at ") + c.time + ".") << c.name;
    }
}

// Only the numbers of the cap are written in Persian digits; the time keeps 21:05 as it is. The
// test searches for these pieces so that the wording of the translation can change freely.
TEST(LimitNotice, PersianWritesTheCapInPersianDigits) {
    const InLanguage persian("fa");
    const WithClock clock(true);
    const auto [cap, resume] = limit_notice_texts(500, 24, ResumeWait{.seconds = 30 * 60}, local_moment(20, 35));
    EXPECT_NE(cap.find("۵۰۰"), std::string::npos) << cap;
    EXPECT_NE(cap.find("۲۴"), std::string::npos) << cap;
    EXPECT_NE(resume.find("21:05"), std::string::npos) << resume;
}

TEST(KeyringMessage, IsolatesTheNameOnlyWhereTheSentenceNeedsIt) {
    {
        // The inner block ends the English scope before the Persian one starts. Otherwise the two
        // would overlap, and each resets the language when it ends.
        const InLanguage english("en");
        const std::string message = keyring_message("Chrome");
        EXPECT_EQ(message, "yt-dlp couldn't get the key to Chrome's cookies from the system's keyring. Unlock the "
                           "keyring and look the page up again.");
        EXPECT_FALSE(harvel::i18n::has_bidi_marks(message));
    }
    const InLanguage persian("fa");
    const std::string message = keyring_message("Chrome");
    EXPECT_TRUE(harvel::i18n::has_rtl_letters(message));
    // In a right-to-left sentence the Latin name has to sit between the isolate marks FSI and PDI,
    // so that it doesn't disturb the order of the text around it. The English sentence runs the
    // same way as the name and must stay free of marks.
    EXPECT_NE(message.find(std::string(harvel::i18n::fsi) + "Chrome" + std::string(harvel::i18n::pdi)), std::string::npos)
        << message;
}

TEST(NoticeList, GathersFromEveryThreadUntilTaken) {
    // The list belongs to the whole process, so whatever earlier tests left in it is dropped
    // before counting.
    take_notices();
    std::vector<std::thread> threads;
    // n is captured by value: a reference would let a thread read the loop's counter while it
    // changes or after it is gone.
    for (int n = 0; n < 4; ++n)
        threads.emplace_back([n] { push_notice("Open", "message " + std::to_string(n)); });
    // Joining first makes sure the four pushes are done. The order in which the threads ran is
    // open, so only the number of notices is checked.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(take_notices().size(), 4u);
    EXPECT_TRUE(take_notices().empty());
}

}  // namespace
