// The crash window's actions; see crash_actions.h.
#include "ui/crash_window/crash_actions.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/crashui/crash_form.h"
#include "app/crashui/new_issue_link.h"
#include "app/crashui/report_job.h"
#include "app/launch/named_jobs.h"
#include "app/launch/spawn.h"
#include "engine/whatwg/whatwg_url.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "platform/clipboard/clipboard.h"
#include "platform/programs/child_program.h"

// POSIX leaves this declaration to the program. It has to stand in the global namespace, as inside
// harvel it would name another variable.
extern char** environ;

namespace harvel::ui::crash_window {
namespace {

// Reads the report and the host without checking them; carry_out calls it only when both are
// there.
void send_report(CrashWindowView& view, const CrashActionPeers& peers) {
    const crash::CrashReport& report = *view.state.report;
    // With a known issue the text travels by clipboard, to be pasted as a comment; otherwise the
    // new-issue form opens and the report's file is shown for dragging in.
    if (view.state.issue) {
        (void)platform::clipboard::copy_text(app::shared_report_text(view.note, report.text));
        (void)app::launch::open_stored_address(view.state.issue->html_url);
        view.action_status = i18n::tr("The report is on your clipboard: paste it in a comment on the issue.");
    } else {
        const std::string address = app::new_issue_link(*peers.host, app::new_issue_title(report),
                                                        app::new_issue_fields(report, view.note), report.text,
                                                        app::new_issue_cut_notice);
        (void)app::launch::open_stored_address(address);
        app::launch::spawn_show_in_folder(report.report_path, false);
        view.action_status = i18n::tr(
            "The form opened in your browser. Drag the report's file (and the .dmp, if you chose to) into it, then "
            "submit.");
    }
    // Applies to both ways of sending, and needs the user's choice, a readable dump and a path to
    // it.
    if (view.attach_dump && view.dump_readable && report.dump_path)
        app::launch::spawn_show_in_folder(*report.dump_path, false);
    logging::logger(app::crashui_log_target)->info("crash report sent to the browser ({})", report.signature);
}

// Harvel again, without arguments, on the same data folder; failures are
// only logged.
void start_again(const std::filesystem::path& data_folder) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The inherited entry is left out because a second one with the same name would leave it
        // open which folder counts. The "=" in the prefix keeps variables whose names merely begin
        // alike.
        if (!std::string_view(*entry).starts_with("QRV_DATA_DIR=")) environment.emplace_back(*entry);
    }
    environment.push_back("QRV_DATA_DIR=" + data_folder.string());
    const auto started = platform::start_program({"harvel"}, platform::ProgramLookup::own_copy, environment);
    if (!started) {
        logging::logger(app::crashui_log_target)->warn("Harvel could not be started again: {}", started.error());
        return;
    }
    logging::logger(app::crashui_log_target)->info("Harvel started again");
}

}  // namespace

void restart_harvel(const crash::ProcessWatch& application, bool end_first, const std::filesystem::path& data_folder) {
    // A run that has already ended is neither killed nor warned about. Harvel is started again in
    // every case, even when the kill fails.
    if (end_first && application.alive() && !application.kill())
        logging::logger(app::crashui_log_target)->warn("the frozen run did not end");
    start_again(data_folder);
}

bool issue_page_of(const app::CodeHost& host, std::string_view html_url) {
    // Read as the browser will read it, so that "%2e%2e", "\\" or a tab
    // lead where the check looks; the text must already be that reading.
    const auto page = engine::parse_whatwg_url(html_url);
    // The closing slash makes the path end in an empty segment: "/team/app/issues/" parses to
    // "team", "app", "issues" and "".
    const auto issues = engine::parse_whatwg_url(host.web + "/" + host.repository + "/issues/");
    // An address with "/../" in it, for one, parses to a different href and is refused here,
    // before its parts are compared.
    if (!page || !issues || page->href() != html_url) return false;
    if (page->scheme != issues->scheme || page->host != issues->host || page->port != issues->port ||
        !page->username.empty() || !page->password.empty() || page->opaque_path)
        return false;
    // The issues folder's segments, then at least one naming the issue:
    // never empty and never encoded, so no "%2f" or "%2e" hides a way out.
    const std::span<const std::string> folder(issues->path.data(), issues->path.size() - 1);
    // The length is tested first because taking more segments than the page has would be
    // undefined. It also refuses the bare "/team/app/issues".
    if (page->path.size() <= folder.size() || !std::ranges::equal(folder, std::span(page->path).first(folder.size())))
        return false;
    return std::ranges::all_of(std::span(page->path).subspan(folder.size()), [](const std::string& segment) {
        // "/team/app/issues/12" passes, while "/team/app/issues/" fails on its empty last segment.
        return !segment.empty() && segment.find('%') == std::string::npos;
    });
}

std::optional<app::Found> usable_issue(const std::optional<app::CodeHost>& host, std::optional<app::Found> issue) {
    // An issue that is dropped here counts as not found, so Send falls back to the new-issue form.
    if (!issue || !host || !issue_page_of(*host, issue->html_url)) return std::nullopt;
    return issue;
}

void carry_out(CrashAction action, CrashWindowView& view, const CrashActionPeers& peers) {
    const auto& report = view.state.report;
    switch (action) {
        case CrashAction::Send:
            // With either missing, nothing happens and the status line stays as it was.
            if (report && peers.host) send_report(view, peers);
            return;
        case CrashAction::Copy:
            // Copying needs only the report; unlike Send it works without a code host.
            if (!report) return;
            (void)platform::clipboard::copy_text(app::shared_report_text(view.note, report->text));
            view.action_status = i18n::tr("The report is on your clipboard.");
            return;
        case CrashAction::OpenFolder:
            if (report) {
                app::launch::spawn_show_in_folder(report->report_path, false);
            } else {
                app::launch::spawn_show_in_folder(peers.data_folder, false);
            }
            return;
        case CrashAction::Restart:
            // Carried out once the window has closed (`restart_harvel`).
            view.restart_asked = true;
            return;
        // Both are named and there is no default, so a compiler that checks enum switches can
        // point out an action added later.
        case CrashAction::None:
        case CrashAction::Close: return;
    }
}

}  // namespace harvel::ui::crash_window
