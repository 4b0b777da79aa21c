// The request step's decisions on answers that a loopback server cannot give
// (https Drive hosts on their own ports): the refresh cap, the cookies of a
// Drive hop that leaves https, and the one visit of Drive's open page.
#include "engine/request/detail/step_rules.h"
#include "engine/tests/rig/basics.h"

#include <gtest/gtest.h>

namespace harvel::engine::detail {
namespace {

using test::url_of;


// Builds the head of an answer without any server. The url is the address the answer came from,
// which may differ from the one the state asks for, as in the open page cases below. The headers
// are taken by value so that their strings can be moved out.
ResponseHead answer(std::uint16_t status, std::string_view url,
                    std::vector<std::pair<std::string, std::string>> headers = {}) {
    ResponseHead head;
    head.status = status;
    head.url = url_of(url);
    for (auto& [name, value] : headers) head.headers.add(std::move(name), std::move(value));
    return head;
}

// Gives each case a state of its own, because judge_head and judge_page change the state they are
// given. The check is an EXPECT because ASSERT_TRUE works only in functions that return void.
StepState state_at(std::string_view url) {
    auto started = start_step(url_of(url), {}, false);
    EXPECT_TRUE(started.has_value());
    return std::move(*started);
}

// Turns a verdict into one string, so that a table can hold errors, pages and waits side by side.
// An error gives its diagnostic text. The final std::get expects AskNext and throws on any other
// alternative.
std::string verdict_text(const HeadVerdict& verdict) {
    if (const auto* error = std::get_if<DownloadError>(&verdict)) return error->diagnostic();
    if (std::holds_alternative<TakeAnswer>(verdict)) return "take";
    if (std::holds_alternative<ReadPage>(verdict)) return "read";
    return "ask after " + std::to_string(std::get<AskNext>(verdict).delay.count()) + "ns";
}

TEST(StepRules, ARefreshHeaderWaitsAtMostTenSeconds) {
    struct Case {
        std::string refresh;
        std::string verdict;
    };
    // The first wait is above the cap, so 30 s becomes 10 s, or 10,000,000,000 ns. The third is a
    // fraction that must survive, 2.5 s as 2,500,000,000 ns, and it also has a comma and no "url="
    // before the address.
    const Case cases[] = {
        {"30; url=/next", "ask after 10000000000ns"},
        {"0; url=/next", "ask after 0ns"},
        {"2.5, /next", "ask after 2500000000ns"},
    };
    for (const Case& c : cases) {
        StepState state = state_at("http://files.test/page");
        const auto verdict =
            judge_head(state, answer(200, "http://files.test/page", {{"Refresh", c.refresh}}), 10,
                       false, true);
        EXPECT_EQ(verdict_text(verdict), c.verdict) << c.refresh;
        // The relative "/next" is resolved against the address of the page that sent it.
        EXPECT_EQ(state.current.text(), "http://files.test/next") << c.refresh;
        // A refresh counts as a page hop, while the 302 in the next test counts as a redirect.
        EXPECT_EQ(state.page_hops, 1u);
    }
}

TEST(StepRules, ADriveHopLeavingHttpsLeavesTheAnswersCookiesBehind) {
    struct Case {
        std::string next;
        bool cookie;
    };
    // Both addresses have the same host and port, since 443 is the default of https. Only the
    // scheme differs, so the second case fails if the cookie is judged by host and port alone.
    const Case cases[] = {
        {"https://docs.google.com/uc?id=F1le", true},
        {"http://docs.google.com:443/uc?id=F1le", false},
    };
    for (const Case& c : cases) {
        StepState state = state_at("https://drive.google.com/uc?id=F1le&export=download");
        const auto hop = answer(302, "https://drive.google.com/uc?id=F1le&export=download",
                                {{"Location", c.next}, {"Set-Cookie", "drive=1; Secure"}});
        EXPECT_EQ(verdict_text(judge_head(state, hop, 0, false, true)), "ask after 0ns") << c.next;
        EXPECT_EQ(state.current.text(), url_of(c.next).text());
        EXPECT_EQ(state.redirects, 1u);
        // The answer's Set-Cookie becomes a Cookie header of the state's next request, or is left
        // out when that request goes over plain http.
        EXPECT_EQ(state.headers.contains("Cookie"), c.cookie) << c.next;
    }
}

TEST(StepRules, ADriveErrorPageSendsTheStepToTheOpenPageOnce) {
    const std::string download =
        "https://drive.usercontent.google.com/download?id=F1le&export=download";
    const SiteError quota{SiteError::Drive{"too many users have viewed this file"}};
    const auto page_html =
        std::vector<std::pair<std::string, std::string>>{{"Content-Type", "text/html"}};

    struct Case {
        std::string open_page_answer;  // the final address of the open page's answer
        std::string verdict;
    };
    const Case cases[] = {
        // The open page leads to the same download address: the message stands.
        {"https://drive.google.com/open?id=F1le", "Site"},
        // A resource key turned up: a new download address, followed.
        {"https://drive.google.com/open?id=F1le&resourcekey=K3y", "ask after 0ns"},
    };
    for (const Case& c : cases) {
        // The same state goes through both judgements: judge_page sends it to the open page, then
        // judge_head decides on that page's answer with what the state remembers of the first
        // error.
        StepState state = state_at(download);
        const ReadPage read{.page = true};
        const auto first = judge_page(state, url_of(download), read, {}, GdrivePage(quota));
        ASSERT_TRUE(std::holds_alternative<AskNext>(first));
        // The id F1le is carried over from the download address into the open page's address.
        EXPECT_EQ(state.current.text(), "https://drive.google.com/open?id=F1le");
        EXPECT_TRUE(state.open_page_tried);

        const auto verdict =
            judge_head(state, answer(200, c.open_page_answer, page_html), 100, false, true);
        // Only the start is compared, since an error's diagnostic may go on after its kind.
        EXPECT_TRUE(verdict_text(verdict).starts_with(c.verdict)) << verdict_text(verdict);
        if (const auto* error = std::get_if<DownloadError>(&verdict)) {
            // The reason found on the first error page must survive the detour to the open page
            // and reach the user.
            EXPECT_EQ(
                error->text(),
                "Google Drive won't give this file now: too many users have viewed this file");
        }
        // Both outcomes must use up what was kept for the detour, so no later answer is judged by
        // it.
        EXPECT_FALSE(state.drive_retry.has_value());
    }

    // A second error page in the same call fails at once.
    StepState state = state_at(download);
    // Set by hand to what the first judge_page call leaves behind, as the loop above checks.
    state.open_page_tried = true;
    const auto again =
        judge_page(state, url_of(download), ReadPage{.page = true}, {}, GdrivePage(quota));
    ASSERT_TRUE(std::holds_alternative<DownloadError>(again));
    EXPECT_TRUE(std::get<DownloadError>(again).is<DownloadError::Site>());
}

}  // namespace
}  // namespace harvel::engine::detail
