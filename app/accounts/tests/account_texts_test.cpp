// The account's state text and a sign-in's failure text, in English and
// in Persian.

#include "app/accounts/account_texts.h"

#include <gtest/gtest.h>

#include "debrid/services.h"
#include "i18n/ui_locale.h"

namespace harvel::app::accounts::test {
namespace {

using namespace std::chrono_literals;
using debrid::AccountInfo;
using model::ServiceKind;

struct StateCase {
    std::optional<bool> premium;
    std::optional<std::chrono::seconds> left;
    std::string text;
};

// The day count drops what is left over: 86'399 s is one second short of a day and gives 0, and 3
// * 86'400 s + 5 s gives 3. An unknown premium flag wins over the 3600 s beside it, and a free
// account's remaining time is ignored, so both free rows expect the same text.
const std::vector<StateCase> state_cases{
    {std::nullopt, 3600s, "the service doesn't say whether it is premium"},
    {true, std::nullopt, "premium"},
    {true, 86'399s, "premium, 0 days left"},
    {true, 3 * 86'400s + 5s, "premium, 3 days left"},
    {true, 412 * 86'400s, "premium, 412 days left"},
    {false, 3600s, "free account: links need premium"},
    {false, std::nullopt, "free account: links need premium"},
};

// The texts are compared byte for byte, so the isolate characters U+2068 and U+2069 around the 3
// are part of what is expected.
const std::vector<StateCase> persian_cases{
    {std::nullopt, 3600s, "سرویس نمی‌گوید که حساب ویژه است یا نه"},
    {true, std::nullopt, "ویژه"},
    // The number is isolated in the right-to-left sentence.
    {true, 3 * 86'400s + 5s, "ویژه، \u20683\u2069 روز مانده"},
    {false, 3600s, "حساب رایگان: پیوندها حساب ویژه لازم دارند"},
};

void expect_state_texts(const std::vector<StateCase>& cases = state_cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(account_state_text(
                      AccountInfo{.user = "u", .premium_left = c.left, .premium = c.premium}),
                  c.text);
    }
}

TEST(AccountStateText, SaysWhetherTheAccountIsPremiumAndForHowManyWholeDays) {
    expect_state_texts();
}

TEST(AccountStateText, PersianShowsItsOwnTextWithTheNumberFilledIn) {
    // The language is one setting for the whole process, so it is put back to English below for
    // tests that compare English texts. The row checks are EXPECTs, which don't return early, so a
    // failing row still reaches that line.
    i18n::set_ui_language("fa");
    expect_state_texts(persian_cases);
    i18n::set_ui_language("en");
}

TEST(AccountErrorText, NamesTheServiceOrSaysItIsNotOffered) {
    // An empty optional, meaning no error at all, reads as "not offered" for each service.
    for (const auto kind : debrid::all_services)
        EXPECT_EQ(account_error_text(kind, std::optional<debrid::DebridError>()),
                  "not supported by this service");
    EXPECT_EQ(
        account_error_text(ServiceKind::MegaDebrid, debrid::error_of(debrid::ErrorKind::SignIn)),
        "Mega-Debrid: sign in again (Options → Accounts)");
    // An error with words of its own keeps them behind the service's name, while the SignIn kind
    // above is turned into an instruction.
    EXPECT_EQ(
        account_error_text(ServiceKind::TorBox,
                           debrid::Failure(debrid::other_error("the code expired: sign in again"))),
        "TorBox: the code expired: sign in again");
    EXPECT_EQ(account_error_text(ServiceKind::AllDebrid, debrid::Failure(debrid::NotSupported{})),
              "not supported by this service");
}

}  // namespace
}  // namespace harvel::app::accounts::test
