// The crash window's form decided without a window: the heading by why it
// opened, the status line's order (an action's status stays for good), the
// buttons, the text Copy shares and the new issue's title and fields.

#include "app/crashui/crash_form.h"

#include <gtest/gtest.h>

namespace harvel::app {
namespace {

using crash::CrashReason;

// Among these rows the heading of a panic turns on alive and that of a freeze on answers_again. A
// panic that left the application running is an internal error, while one that ended it reads like
// a crash. A freeze ignores alive, so the pair (false, true), where it answered again and then
// ended, still gets the heading "for a while".
TEST(CrashForm, TheHeadingFollowsTheReasonAndTheApplicationsState) {
    struct Case {
        CrashReason reason;
        bool alive;
        bool answers_again;
        std::string heading;
    };
    const Case cases[] = {
        {CrashReason::Crash, false, false, "Harvel closed unexpectedly"},
        {CrashReason::Exit, false, false, "Harvel closed unexpectedly"},
        {CrashReason::Panic, true, false, "Harvel hit an internal error"},
        {CrashReason::Panic, false, false, "Harvel closed unexpectedly"},
        {CrashReason::Freeze, true, false, "Harvel stopped responding"},
        {CrashReason::Freeze, false, false, "Harvel stopped responding"},
        {CrashReason::Freeze, true, true, "Harvel stopped responding for a while"},
        {CrashReason::Freeze, false, true, "Harvel stopped responding for a while"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crash_heading({c.reason, c.alive, c.answers_again}), c.heading)
            << crash::reason_word(c.reason) << " alive " << c.alive << " answers " << c.answers_again;
}

// Three inputs decide three separate things: a report enables Send and Copy, a known issue changes
// the text of Send, and the situation picks the restart button.
TEST(CrashForm, TheButtonsFollowTheReportTheIssueAndTheRun) {
    struct Case {
        CrashSituation situation;
        bool report;
        bool issue;
        std::string send;
        bool enabled;
        // No value means that no restart is offered. That is so in the two rows where the
        // application runs on and answers: a panic it survived and a freeze it came out of.
        std::optional<std::string> restart;
        // True in the one row where the process is alive and still frozen, (Freeze, true, false):
        // it has to be ended before a new one starts, and the button's text says so.
        bool end_first;
    };
    const Case cases[] = {
        {{CrashReason::Crash, false, false}, false, false, "Send on GitHub", false, "Restart Harvel", false},
        {{CrashReason::Crash, false, false}, true, false, "Send on GitHub", true, "Restart Harvel", false},
        {{CrashReason::Crash, false, false}, true, true, "Open the reported issue", true, "Restart Harvel", false},
        {{CrashReason::Panic, true, false}, true, false, "Send on GitHub", true, std::nullopt, false},
        {{CrashReason::Freeze, true, false}, true, false, "Send on GitHub", true, "End and restart Harvel", true},
        {{CrashReason::Freeze, true, true}, true, false, "Send on GitHub", true, std::nullopt, false},
        {{CrashReason::Freeze, false, true}, true, false, "Send on GitHub", true, "Restart Harvel", false},
    };
    // The row's index goes into every failure message, since several rows share a reason and could
    // not be told apart by it.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const CrashButtons buttons = crash_buttons(c.situation, c.report, c.issue);
        EXPECT_EQ(buttons.send, c.send) << i;
        EXPECT_EQ(buttons.send_enabled, c.enabled) << i;
        // Copy has no column of its own: it is enabled together with Send, as both need a report
        // to share.
        EXPECT_EQ(buttons.copy_enabled, c.enabled) << i;
        EXPECT_EQ(buttons.restart, c.restart) << i;
        EXPECT_EQ(buttons.end_first, c.end_first) << i;
    }
}

// The state is built up from the weakest line to the strongest and nothing is cleared on the way,
// so each new expectation also proves that the field just set outranks those set before it. From
// strongest to weakest: an action's status, the symbol fetch, a found issue, the running search,
// the symbols' error.
TEST(CrashForm, TheStatusIsTheFirstThatAppliesAndAnActionsStatusStays) {
    CrashReportState state;
    EXPECT_EQ(crash_status(std::nullopt, state), std::nullopt);
    // The error's own words don't reach the status line: the text expected below holds none of
    // them.
    state.symbols_error = "network: refused";
    const std::string no_symbols =
        "The symbols couldn't be fetched: some lines of the report show addresses instead of names (the developers "
        "can still read them).";
    EXPECT_EQ(crash_status(std::nullopt, state), no_symbols);
    state.searching = true;
    EXPECT_EQ(crash_status(std::nullopt, state), "Looking for this problem on GitHub\u2026");
    // searching is still true here, so a found issue is shown even while the search flag stands.
    state.issue = Found{42, "crash in crash_test", "https://host/issues/42", "open"};
    EXPECT_EQ(crash_status(std::nullopt, state), "Already reported as issue #42: crash in crash_test");
    state.symbols = SymbolProgress{0, std::nullopt};
    EXPECT_EQ(crash_status(std::nullopt, state), "Making the report readable: fetching the symbols (0 bytes of ?)\u2026");
    // Once an action said something, the search's end changes nothing.
    const std::optional<std::string> copied = "The report is on your clipboard.";
    EXPECT_EQ(crash_status(copied, state), copied);
    // With the fetch and the search over, the state alone would give the found issue, which is
    // still set; the action's status has to win over that as well.
    state.symbols.reset();
    state.searching = false;
    EXPECT_EQ(crash_status(copied, state), copied);
}

TEST(CrashForm, TheSymbolProgressReadsThroughTheSizeFormatter) {
    struct Case {
        SymbolProgress progress;
        std::string text;
    };
    // The units step by 1024 and have two decimals from KB up: 524288 / 1024 = 512.00 KB and
    // 1572864 / 1048576 = 1.50 MB, while plain bytes have none. An unknown total becomes a
    // question mark and leaves the done count formatted as usual.
    const Case cases[] = {
        {{0, std::nullopt}, "(0 bytes of ?)"},
        {{524288, std::nullopt}, "(512.00 KB of ?)"},
        {{5u << 20, 10u << 20}, "(5.00 MB of 10.00 MB)"},
        {{1572864, 3145728}, "(1.50 MB of 3.00 MB)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(symbols_progress_text(c.progress),
                  "Making the report readable: fetching the symbols " + c.text + "\u2026");
}

TEST(CrashForm, TheSharedTextStartsWithATrimmedNote) {
    // A note of nothing but blanks, tabs and line ends counts as no note: its heading is left out
    // too and the report stands alone.
    EXPECT_EQ(shared_report_text(" \n\t \n", "REPORT"), "REPORT");
    EXPECT_EQ(shared_report_text("", "REPORT"), "REPORT");
    // Both ends are trimmed, so the blank line before the report comes from the format and not
    // from what was typed.
    EXPECT_EQ(shared_report_text("  saving a file\n\n", "REPORT"), "What I was doing:\nsaving a file\n\nREPORT");
}

TEST(CrashForm, TheIssuesTitleAndFieldsComeFromTheReport) {
    crash::CrashReport report;
    report.signature = "crash in harvel::app::crash_test";
    // session is an optional, so it has to hold a value before its members are set.
    report.records.session = crash::Session{};
    report.records.session->version = "0.5.3";
    report.records.session->commit = "abc1234";
    report.records.session->os = "Linux";
    report.records.session->os_version = "Debian 12";
    report.records.session->install = "The .deb";
    // reason has not been set yet, so this title and the kind below come from the report's default
    // reason.
    EXPECT_EQ(new_issue_title(report), "Harvel crashed: crash in harvel::app::crash_test");
    // The order of the pairs counts, because the checks further down read the fields by index.
    EXPECT_EQ(new_issue_fields(report, "  opening a torrent \n"),
              (IssueFormFields{{"version", "0.5.3 (abc1234)"},
                               {"os", "Linux"},
                               {"os-version", "Debian 12"},
                               {"install", "The .deb"},
                               {"kind", "crash"},
                               {"signature", "crash in harvel::app::crash_test"},
                               {"what", "opening a torrent"}}));

    struct Case {
        CrashReason reason;
        bool answers_again;
        std::string title;
        std::string kind;
    };
    // answers_again changes the title of a freeze but not its kind. The last row's reason is cast
    // from a number instead of named, and it gets the title and the kind of a crash.
    const Case cases[] = {
        {CrashReason::Panic, false, "Harvel hit an internal error and closed", "panic"},
        {CrashReason::Freeze, false, "The window stopped responding", "freeze"},
        {CrashReason::Freeze, true, "The window stopped responding (it recovered)", "freeze"},
        {CrashReason::Exit, false, "Harvel closed unexpectedly", "exit"},
        {static_cast<CrashReason>(9), false, "Harvel crashed", "crash"},
    };
    // One report serves every row with just these two members changed, so the signature after the
    // colon stays the same.
    for (const Case& c : cases) {
        report.reason = c.reason;
        report.records.answers_again = c.answers_again;
        EXPECT_EQ(new_issue_title(report), c.title + ": crash in harvel::app::crash_test") << c.kind;
        EXPECT_EQ(new_issue_fields(report, "")[4].second, c.kind);
    }

    // Without a Session the version is a space and empty parentheses.
    report.records.session.reset();
    // The keys keep their places without a session, so indexes 1 to 3 are still os, os-version and
    // install, now with empty values.
    const IssueFormFields fields = new_issue_fields(report, "");
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"version", " ()"}));
    EXPECT_EQ(fields[1].second, "");
    EXPECT_EQ(fields[2].second, "");
    EXPECT_EQ(fields[3].second, "");
}

}  // namespace
}  // namespace harvel::app
