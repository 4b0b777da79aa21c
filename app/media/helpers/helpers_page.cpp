/*
 * Keeps the rows of the Helpers window in step with the disk while checks, downloads and reads run
 * elsewhere. Each piece of background work fills a shared slot and wakes the window;
 * take_finished_jobs then empties the slots and is what moves results into the page. A finished
 * check or download starts a new read, so the rows change through that read and not through the
 * job itself. The page is touched by the calling thread alone, and posted work holds copies of
 * what it needs.
 */
#include "app/media/helpers/helpers_page.h"

#include <sys/stat.h>
#include <unistd.h>

#include <asio/post.hpp>

#include "app/errors/error_sentences.h"
#include "engine/async/blocking_pool.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/network/shared_network.h"
#include "tools/choose_program.h"
#include "tools/gallery/gallery_versions.h"
#include "tools/programs.h"
#include "tools/release_addresses.h"

namespace harvel::app::media {
namespace {

// The tool's enum value is the index into the page's arrays of three, so a new tool needs those
// arrays to grow with it.
std::size_t slot_of(tools::Tool tool) { return static_cast<std::size_t>(tool); }

bool is_job_for(const std::optional<HelperJob>& job, tools::Tool tool) { return job && job->tool == tool; }

// stat follows symbolic links, so a link to a program passes, while a directory is refused by
// S_ISREG even though its execute bit is usually set.
bool is_program_file(const std::filesystem::path& path) {
    struct stat facts {};
    return path.is_absolute() && ::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

void take_job(HelpersPage& page, std::optional<HelperJob>& job) {
    if (!job) return;
    // An empty slot means the work still runs; the job then stays in place and keeps the page from
    // being idle.
    auto outcome = job->slot->take();
    if (!outcome) return;
    // Success carries no problem, so this also clears an older error.
    page.last_error = std::move(outcome->problem);
    job.reset();
    start_helpers_refresh(page);
}

// Runs `work` on the blocking pool as the page's check; its text, when it
// gives one, becomes the last error.
template <typename Work>
void start_check_job(HelpersPage& page, tools::Tool tool, Work work) {
    page.last_error.reset();
    auto slot = ResultSlot<HelperRowOutcome>::make_empty();
    page.check = HelperJob{tool, slot};
    // The work captures the slot and a copy of the wake function, never the page: the window may
    // close and destroy the page before the work ends, while the shared slot lives on.
    asio::post(engine::blocking_pool(), [slot, wake = page.wake, work = std::move(work)] {
        HelperRowOutcome outcome;
        outcome.problem = work();
        slot->fill_and_wake(std::move(outcome), wake);
    });
}

}  // namespace

HelperPrograms read_helper_programs(const std::filesystem::path& tools) {
    HelperPrograms read;
    const auto today = tools::utc_today();
    for (const tools::Tool tool : tools::all_tools) read.found[slot_of(tool)] = tools::running_program(tools, tool, today);
    for (const tools::Tool tool : tools::all_tools) read.user[slot_of(tool)] = tools::installed_program(tools, tool);
    return read;
}

void start_helpers_refresh(HelpersPage& page) {
    if (!page.tools) return;
    auto slot = ResultSlot<HelperPrograms>::make_empty();
    // Replaces the slot of a read still under way; that read fills a slot the page no longer looks
    // at, so an older answer cannot overwrite a newer one.
    page.reading = slot;
    asio::post(engine::blocking_pool(), [tools = *page.tools, slot, wake = page.wake] {
        slot->fill_and_wake(read_helper_programs(tools), wake);
    });
}

std::string helper_status_text(const HelpersPage& page, tools::Tool tool) {
    // Jobs come before the disk's facts, because found and user still hold the state from before
    // the job.
    if (is_job_for(page.download, tool)) return i18n::tr("Downloading Harvel's own copy...");
    if (is_job_for(page.check, tool)) return i18n::tr("Checking the program...");
    const auto& user = page.user[slot_of(tool)];
    // Tested before found, so the reason is shown even when no program was found to run.
    if (tool == tools::Tool::GalleryDl && user && tools::gallery_dl_below_floor(user->version))
        return i18n::format_named(i18n::tr("Your own program ({version}) is too old: Harvel needs {oldest} or newer"),
                                  {{"version", user->version}, {"oldest", tools::gallery_dl_floor}});
    const auto& found = page.found[slot_of(tool)];
    if (!found) return i18n::tr("Not installed yet");
    const std::string path = i18n::isolate_ltr(found->exe.string());
    if (user)
        return i18n::format_named(i18n::tr("Your own program: {path} ({version})"),
                                  {{"path", path}, {"version", user->version}});
    if (found->origin == tools::ProgramOrigin::System) {
        // A system program that gave no version is shown by its path alone, without empty
        // brackets.
        if (found->version.empty()) return i18n::format_named(i18n::tr("Your system's: {path}"), {{"path", path}});
        return i18n::format_named(i18n::tr("Your system's: {path} ({version})"),
                                  {{"path", path}, {"version", found->version}});
    }
    return i18n::format_named(i18n::tr("Harvel's own copy, version {version}"), {{"version", found->version}});
}

std::optional<std::string> helper_flag_text(const HelpersPage& page, tools::Tool tool) {
    const auto& found = page.found[slot_of(tool)];
    // The user's own choice is never flagged, however old the program is.
    if (page.user[slot_of(tool)] || !found || !found->stale) return std::nullopt;
    return i18n::tr("Over a year old: use Harvel's signed own copy beside it");
}

bool can_pick_program(const HelpersPage& page) { return page.idle(); }

bool can_use_own_copy(const HelpersPage& page, tools::Tool tool) {
    if (!page.idle()) return false;
    // With no ffmpeg build for this system there is nothing to download, so the button stays off
    // even when the user's program could be forgotten.
    if (tool == tools::Tool::Ffmpeg && tools::built_ffmpeg_source().arch.empty()) return false;
    const auto& found = page.found[slot_of(tool)];
    return page.user[slot_of(tool)] || (found && found->origin == tools::ProgramOrigin::System);
}

void take_finished_jobs(HelpersPage& page) {
    // Jobs are taken before the read: a finished job starts a new read and replaces page.reading,
    // so a read begun before the job ended is not shown as the result.
    take_job(page, page.check);
    take_job(page, page.download);
    if (!page.reading) return;
    auto read = page.reading->take();
    if (!read) return;
    page.reading.reset();
    page.found = std::move(read->found);
    page.user = std::move(read->user);
}

// Call it only while can_pick_program holds, since the new job takes the place of whatever
// page.check held.
void start_program_check(HelpersPage& page, tools::Tool tool, const std::filesystem::path& picked) {
    if (!page.tools) return;
    start_check_job(page, tool, [tools = *page.tools, tool, picked]() -> std::optional<std::string> {
        // Tested inside the posted work, because even a stat can block on a slow disk.
        if (!is_program_file(picked)) return i18n::tr("the file isn't a program");
        const auto recorded = tools::set_program(tools, tool, picked);
        if (!recorded) return errors::tool_error_text(recorded.error());
        return std::nullopt;
    });
}

void use_own_copy(HelpersPage& page, tools::Tool tool, const asio::any_io_executor& runtime) {
    if (!page.tools) return;
    // Forgetting the user's program is a whole job of its own and starts no download. If the next
    // read then finds a system program, a second call goes on to the download below.
    if (page.user[slot_of(tool)]) {
        start_check_job(page, tool, [tools = *page.tools, tool]() -> std::optional<std::string> {
            const auto forgotten = tools::forget_program(tools, tool);
            if (!forgotten) return errors::tool_error_text(forgotten.error());
            return std::nullopt;
        });
        return;
    }
    auto slot = ResultSlot<HelperRowOutcome>::make_empty();
    // The page and the job share this slot; setting download before the start makes the page busy
    // from this moment, which turns the row buttons off.
    page.download = HelperJob{tool, slot};
    page.last_error.reset();
    start_helper_row_job(runtime, tool, *page.tools, model::net_config_snapshot(), slot, page.wake);
}

}  // namespace harvel::app::media
