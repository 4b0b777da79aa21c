/*
 * Turns a crash's situation, its report and the report job's state into the crash window's texts
 * and button states, and into the title and fields that new_issue_link encodes. The functions draw
 * nothing and keep nothing between calls, so the caller asks again whenever the situation or the
 * state has changed. What the user reads passes through the translation; what goes into an issue
 * does not.
 */
#include "app/crashui/crash_form.h"

#include "i18n/format_named.h"
#include "i18n/size_texts.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::app {
namespace {

using crash::CrashReason;

// Both flags matter: a process that is gone has nothing left to end, and one that answers again
// should not be ended.
bool frozen_and_silent(const CrashSituation& situation) {
    return situation.reason == CrashReason::Freeze && situation.alive && !situation.answers_again;
}

}  // namespace

std::string crash_heading(const CrashSituation& situation) {
    // A panic has its own heading only while the process lives. A panic that took the process down
    // falls through to the last heading, as a crash does.
    if (situation.reason == CrashReason::Panic && situation.alive) return i18n::tr("Harvel hit an internal error");
    if (situation.reason == CrashReason::Freeze) {
        return situation.answers_again ? i18n::tr("Harvel stopped responding for a while")
                                       : i18n::tr("Harvel stopped responding");
    }
    return i18n::tr("Harvel closed unexpectedly");
}

std::string symbols_progress_text(const SymbolProgress& progress) {
    return i18n::format_named(
        i18n::tr("Making the report readable: fetching the symbols ({done} of {total})\u2026"),
        {{"done", i18n::size_text(progress.done)},
         {"total", progress.total ? i18n::size_text(*progress.total) : std::string("?")}});
}

std::optional<std::string> crash_status(const std::optional<std::string>& action_status,
                                        const CrashReportState& state) {
    // The first state that holds wins. The job clears the download's progress before it starts the
    // search, so the later lines get their turn.
    if (action_status) return action_status;
    if (state.symbols) return symbols_progress_text(*state.symbols);
    if (state.issue) {
        return i18n::format_named(i18n::tr("Already reported as issue #{number}: {title}"),
                                  {{"number", i18n::ui_digits(std::to_string(state.issue->number))},
                                   {"title", state.issue->title}});
    }
    if (state.searching) return i18n::tr("Looking for this problem on GitHub\u2026");
    // The job does not clear this error, so the line gives way to the search and to a found issue,
    // and comes back after a search without a match.
    if (state.symbols_error) {
        return i18n::tr(
            "The symbols couldn't be fetched: some lines of the report show addresses instead of names (the "
            "developers can still read them).");
    }
    return std::nullopt;
}

CrashButtons crash_buttons(const CrashSituation& situation, bool has_report, bool has_issue) {
    CrashButtons buttons;
    buttons.send = has_issue ? i18n::tr("Open the reported issue") : i18n::tr("Send on GitHub");
    buttons.send_enabled = has_report;
    buttons.copy_enabled = has_report;
    // A silent freeze in a living process gives "End and restart Harvel" with end_first set. A
    // dead process gives "Restart Harvel" with end_first false. A living process after a panic, or
    // one that answers again, leaves restart empty.
    buttons.end_first = frozen_and_silent(situation);
    // A run that goes on by itself needs no restart.
    if (buttons.end_first)
        buttons.restart = i18n::tr("End and restart Harvel");
    else if (!situation.alive)
        buttons.restart = i18n::tr("Restart Harvel");
    return buttons;
}

std::string shared_report_text(std::string_view note, std::string_view report) {
    // Trimming comes before the test, so a note of nothing but spaces or line breaks counts as
    // empty and adds no heading.
    const std::string_view trimmed = i18n::trim_unicode_space(note);
    if (trimmed.empty()) return std::string(report);
    return "What I was doing:\n" + std::string(trimmed) + "\n\n" + std::string(report);
}

std::string new_issue_title(const crash::CrashReport& report) {
    return std::string(crash::crash_title(report.reason, report.records)) + ": " + report.signature;
}

IssueFormFields new_issue_fields(const crash::CrashReport& report, std::string_view note) {
    // Without a session a default one fills in, so the list keeps its seven keys in the same
    // order. The signature field carries the text that crash_issue_search looks for in issue
    // bodies.
    const crash::Session session = report.records.session.value_or(crash::Session{});
    return {{"version", session.version + " (" + session.commit + ")"},
            {"os", session.os},
            {"os-version", session.os_version},
            {"install", session.install},
            {"kind", std::string(crash::reason_word(report.reason))},
            {"signature", report.signature},
            {"what", std::string(i18n::trim_unicode_space(note))}};
}

}  // namespace harvel::app
