#pragma once
// What the crash window's form says and offers, decided apart from its
// drawing: the heading by why it opened and whether the application still
// runs, the one status line (an action's status first and for good, then
// the symbol download, a found issue, the search, a failed download), the
// five buttons, the text Copy and Open share, and the new issue's title and
// fields. The window's texts are translated; the issue's title, fields and
// the shared text are English, as the report is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/crashui/new_issue_link.h"
#include "app/crashui/report_state.h"
#include "crash/crash_reason.h"
#include "crash/report/crash_report.h"

namespace harvel::app {

struct CrashSituation {
    crash::CrashReason reason = crash::CrashReason::Crash;
    bool alive = false;          // the application's process still runs
    bool answers_again = false;  // a frozen application answers again
};

std::string crash_heading(const CrashSituation& situation);

// "… ({done} of {total} MB)…": MiB with one decimal in the interface's
// number format, "?" while the size is unknown.
std::string symbols_progress_text(const SymbolProgress& progress);

// None: no status line.
std::optional<std::string> crash_status(const std::optional<std::string>& action_status,
                                        const CrashReportState& state);

struct CrashButtons {
    std::string send;      // "Send on GitHub" or "Open the reported issue"
    bool send_enabled = false;
    bool copy_enabled = false;
    std::optional<std::string> restart;  // none: not drawn
    bool end_first = false;              // the restart ends the frozen run first
};

CrashButtons crash_buttons(const CrashSituation& situation, bool has_report, bool has_issue);

// The note trimmed; the report alone for an empty note, else
// "What I was doing:\n<note>\n\n<report>".
std::string shared_report_text(std::string_view note, std::string_view report);

// "<the reason's title>: <signature>".
std::string new_issue_title(const crash::CrashReport& report);
// version (with the commit), os, os-version, install, kind, signature, what.
IssueFormFields new_issue_fields(const crash::CrashReport& report, std::string_view note);

inline constexpr std::string_view new_issue_cut_notice =
    "(The report was cut to fit here. The whole of it is in the .txt file in the folder that just opened: "
    "please drag it into this box.)";

}  // namespace harvel::app
