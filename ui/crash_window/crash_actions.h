#pragma once
// What the crash window's buttons do. Send opens the found issue (only an
// address under the code host's issues, as `usable_issue` keeps it) with
// the shared text on the clipboard, or the filled new-issue form with the
// report shown in its folder; Copy puts the shared text on the clipboard;
// Open folder shows the report (before one, the dump or the data folder);
// Restart starts Harvel again on the same data folder, after ending a
// frozen run. Opening and showing run on jobs of their own; the restart
// runs after the window has closed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/crashui/code_host.h"
#include "app/crashui/issue_search.h"
#include "crash/parent_watch.h"
#include "ui/crash_window/crash_report_window.h"

namespace harvel::ui::crash_window {

// Whether `html_url` (network input) is an issue page of the host's
// repository: "<web>/<repository>/issues/<more>".
bool issue_page_of(const app::CodeHost& host, std::string_view html_url);
// The found issue when its page is the host's; none otherwise.
std::optional<app::Found> usable_issue(const std::optional<app::CodeHost>& host, std::optional<app::Found> issue);

struct CrashActionPeers {
    std::optional<app::CodeHost> host;
    std::filesystem::path data_folder;
};

// Carries out `action` (None and Close do nothing here); a new status
// goes to `view.action_status`, Restart to `view.restart_asked`. While no
// report is present only Open folder and Restart act.
void carry_out(CrashAction action, CrashWindowView& view, const CrashActionPeers& peers);

// After the window has closed on Restart: the frozen run ended first
// through the watch's pidfd when `end_first` (up to 500 ms), then Harvel
// started again without arguments, its data folder in QRV_DATA_DIR.
// Failures are only logged.
void restart_harvel(const crash::ProcessWatch& application, bool end_first, const std::filesystem::path& data_folder);

}  // namespace harvel::ui::crash_window
