// The texts of the download-limit notice and of a locked keyring, in
// English and in Persian, and the notice list every thread appends to.

#include <gtest/gtest.h>

#include <thread>

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "model/notices/keyring_message.h"
#include "model/notices/limit_notice_texts.h"
#include "model/notices/notice_list.h"

namespace {

using namespace harvel::model;

class InLanguage {
public:
    explicit InLanguage(std::string_view code) { harvel::i18n::set_ui_language(code); }
    ~InLanguage() { harvel::i18n::set_ui_language("en"); }
};

std::timespec local_moment(int hour, int minute) {
    std::tm fields{};
    fields.tm_year = 126;
    fields.tm_mon = 5;
    fields.tm_mday = 10;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_isdst = -1;
    return std::timespec{.tv_sec = std::mktime(&fields), .tv_nsec = 0};
}

TEST(LimitNotice, NamesTheCapAndTheResumeTime) {
    const std::timespec evening = local_moment(20, 35);
    const ResumeWait half_hour{.seconds = 30 * 60, .nanoseconds = 0};
    {
        const InLanguage english("en");
        const auto [cap, resume] = limit_notice_texts_from(evening, 500, 24, half_hour);
        EXPECT_EQ(cap, "The download limit (500 MBytes every 24 hours) has been reached.");
        EXPECT_EQ(resume, "Downloads stopped and will resume automatically at 9:05 PM.");
        const auto morning = limit_notice_texts_from(local_moment(9, 4), 1, 1, ResumeWait{.seconds = 60, .nanoseconds = 999'999'999});
        EXPECT_EQ(morning.second, "Downloads stopped and will resume automatically at 9:05 AM.");
        const auto too_far = limit_notice_texts_from(evening, 1, 1, ResumeWait{.seconds = UINT64_MAX, .nanoseconds = 0});
        EXPECT_EQ(too_far.second, "Downloads stopped and will resume automatically at 8:35 PM.") << "counts as no wait";
    }
    const InLanguage persian("fa");
    const auto [cap, resume] = limit_notice_texts_from(evening, 500, 24, half_hour);
    EXPECT_NE(cap.find("۵۰۰"), std::string::npos) << cap;
    EXPECT_NE(resume.find("21:05"), std::string::npos) << resume;
}

TEST(KeyringMessage, IsolatesTheNameOnlyWhereTheSentenceNeedsIt) {
    {
        const InLanguage english("en");
        const std::string message = keyring_message("Chrome");
        EXPECT_EQ(message, "yt-dlp couldn't get the key to Chrome's cookies from the system's keyring. Unlock the "
                           "keyring and look the page up again.");
        EXPECT_FALSE(harvel::i18n::has_bidi_marks(message));
    }
    const InLanguage persian("fa");
    const std::string message = keyring_message("Chrome");
    EXPECT_TRUE(harvel::i18n::has_rtl_letters(message));
    EXPECT_NE(message.find(std::string(harvel::i18n::fsi) + "Chrome" + std::string(harvel::i18n::pdi)), std::string::npos)
        << message;
}

TEST(NoticeList, GathersFromEveryThreadUntilTaken) {
    take_notices();
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n)
        threads.emplace_back([n] { push_notice("Open", "message " + std::to_string(n)); });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(take_notices().size(), 4u);
    EXPECT_TRUE(take_notices().empty());
}

}  // namespace
