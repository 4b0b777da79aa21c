// Which issue page found by the search (network input) the crash window
// may open: only one under the code host's own repository's issues.
#include "ui/crash_window/crash_actions.h"

#include <gtest/gtest.h>

namespace harvel::ui::crash_window {
namespace {

// Checks issue_page_of, usable_issue and carry_out against one fixed code host. The case table
// covers the rule for a single address, the next test the step that turns a refused issue into
// none, and the last one the actions on a view that holds no report. The tests share only this
// constant, so they can run in any order.
const app::CodeHost crash_test_host{"https://api.example.test", "https://example.test", "owner/harvel"};

TEST(CrashIssuePage, OnlyTheRepositorysIssuesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The two accepted rows show that a number is enough and that a fragment after it does no
    // harm. The bare list right below them is refused because nothing follows "issues/".
    const Case cases[] = {
        {"https://example.test/owner/harvel/issues/42", true},
        {"https://example.test/owner/harvel/issues/42#issuecomment-1", true},
        {"https://example.test/owner/harvel/issues/", false},
        {"https://example.test/owner/harvel/pulls/42", false},
        {"https://example.test/owner/other/issues/42", false},
        {"https://example.test/owner/harvel/issues/../../evil/issues/1", false},
        {"https://example.test.evil.test/owner/harvel/issues/42", false},
        {"https://evil.test/?https://example.test/owner/harvel/issues/42", false},
        {"http://example.test/owner/harvel/issues/42", false},
        {"https://example.test/owner/harvel/issues/42 https://evil.test", false},
        // Read as the browser reads them: encoded dots and slashes, a
        // backslash, a tab or another spelling of the host lead elsewhere
        // or hide a way out.
        {"https://example.test/owner/harvel/issues/%2e%2e/%2e%2e/%2e%2e/evil/x/issues/1", false},
        {"https://example.test/owner/harvel/issues/%2E%2e/%2e%2E/other/issues/1", false},
        {"https://example.test/owner/harvel/issues/.%2e/.%2E/other/issues/1", false},
        {"https://example.test/owner/harvel/issues/%2e./issues/1", false},
        {"https://example.test/owner/harvel/issues/42%2f..%2f..%2fevil", false},
        {"https://example.test/owner/harvel/issues/42%2F%2E%2E", false},
        {"https://example.test/owner/harvel/issues/1/%2e%2e/42", false},
        {"https://example.test/owner/harvel/issues\\..\\..\\evil", false},
        {"https://example.test/owner/harvel/issues/4\t2", false},
        {"https://EXAMPLE.test/owner/harvel/issues/42", false},
        {"https://user@example.test/owner/harvel/issues/42", false},
        {"https://example.test:444/owner/harvel/issues/42", false},
        {"https://example.test/owner/harvel/issues//42", false},
        {"", false},
    };
    // All rows share this one check, so the address is printed to tell which failed; EXPECT goes
    // on to the remaining rows.
    for (const Case& c : cases) EXPECT_EQ(issue_page_of(crash_test_host, c.url), c.opened) << c.url;
}

// The two issues differ in html_url alone, so the address decides, not the number, title or state.
TEST(CrashIssuePage, AnIssueElsewhereCountsAsNoneFound) {
    const app::Found ours{42, "crash in x", "https://example.test/owner/harvel/issues/42", "open"};
    app::Found elsewhere = ours;
    elsewhere.html_url = "https://evil.test/owner/harvel/issues/42";
    EXPECT_EQ(usable_issue(crash_test_host, ours), ours);
    EXPECT_EQ(usable_issue(crash_test_host, elsewhere), std::nullopt);
    // Without a code host no issue can be its own, so even a good one is dropped.
    EXPECT_EQ(usable_issue(std::nullopt, ours), std::nullopt);
    EXPECT_EQ(usable_issue(crash_test_host, std::nullopt), std::nullopt);
}

TEST(CrashActions, WithoutAReportOnlyOpenFolderAndRestartAct) {
    CrashWindowView view;
    const CrashActionPeers peers{crash_test_host, "/nonexistent/harvel-crash-data"};
    carry_out(CrashAction::Copy, view, peers);
    carry_out(CrashAction::Send, view, peers);
    // Checked before Restart runs, so the missing outcome belongs to Copy and Send alone.
    EXPECT_EQ(view.action_status, std::nullopt);
    carry_out(CrashAction::Restart, view, peers);
    // Restart only leaves a mark in the view; run_window_crash acts on it once the window has
    // closed.
    EXPECT_TRUE(view.restart_asked);
}

}  // namespace
}  // namespace harvel::ui::crash_window
