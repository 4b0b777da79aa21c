/*
 * Checks which yt-dlp would run and whether the extension's host program is on disk.
 */
#include "app/media/texts/lookup_facts.h"

#include <filesystem>
#include <system_error>

#include "app/extension/setup.h"
#include "tools/program_origin.h"
#include "tools/tools_folder.h"

namespace harvel::app::media {

LookupFacts lookup_facts() {
    LookupFacts facts;
    if (const auto folder = tools::tools_folder()) {
        const auto running = tools::running_program(*folder, tools::Tool::YtDlp, tools::utc_today());
        // A current yt-dlp leaves the version unset, as does finding none.
        if (running && running->stale) facts.stale_ytdlp = running->version;
    }
    const std::filesystem::path host = extension::host_program();
    // Given an error code, the check reports failure as false instead of throwing.
    std::error_code error;
    facts.browser_panel = !host.empty() && std::filesystem::is_regular_file(host, error);
    return facts;
}

}  // namespace harvel::app::media
