// A gallery row's start, once gallery-dl was found: its share of the
// speed limit, then the gallery job into the row's folder, which the row
// then follows like any download. A gallery counts afresh on every run.

#include "app/core/app.h"
#include "app/core/gallery_transfer.h"
#include "app/core/origin_mark.h"
#include "app/netwatch/tool_settings.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "tools/gallery/gallery_pages.h"
#include "tools/work_folder.h"

namespace harvel::app {

// Launches nothing itself: the job needs the `FoundTools` that `run_gallery_row` is given.
void App::start_gallery_row(model::Item& item, bool want_window) { wait_for_tools(item.id, want_window); }

// The row's share of the limit is registered before it is known whether a job will run, so
// success, a missing program and a failed start all pass through the closing
// `reshare_global_limit`.
void App::run_gallery_row(model::Item& item, bool want_window, const launch::FoundTools& found) {
    const std::uint64_t id = item.id;
    const std::optional<tools::Installed>& program = found.gallery_dl;
    const std::optional<std::uint64_t> rate = register_tool_limits(id);
    auto options = tool_job_options(item);
    if (!program) {
        fail_start(item, i18n::tr("gallery-dl is not installed (Add URL with a gallery's address installs it)"));
    } else {
        // The file hook copies this shared pointer, which keeps the marking callback alive after
        // this function has returned.
        auto mark = origin_mark_hook(item.url, std::nullopt);
        auto job = tools::start_gallery_job(tools::GalleryRequest{
            .program = *program,
            .page = item.gallery->generic ? std::string(tools::generic_gallery_prefix) + item.url.text()
                                          : item.url.text(),
            .folder = item.dest,
            .limit = item.gallery->limit,
            .rate = rate,
            .context = {},
            .agent = gallery_dl_user_agent(),
            .network = tool_network_settings(),
            .work_folder = tools::work_folder(),
            .options = std::move(options),
            .runtime = engine_runtime,
            .file_hook = [mark](const std::filesystem::path& file) { (*mark)(file); }});
        if (job) {
            job->set_speed_limit(rate);
            // The counters are cleared only once a job exists; a refused start leaves the row's
            // earlier figures alone.
            item.downloaded = 0;
            item.size.reset();
            // The transfer gets a row of its own, built from the id, page address, folder and
            // category, so its snapshots do not depend on the listed row staying in place.
            auto gallery = std::make_shared<GalleryTransfer>(GalleryTransfer{
                std::move(*job), model::Item::create(id, item.url, item.dest, item.category)});
            run_started(item, std::move(gallery),
                        i18n::format_named(i18n::tr("Started with gallery-dl {version} ({path})"),
                                           {{"version", program->version}, {"path", program->exe.string()}}),
                        std::nullopt, want_window);
        } else {
            fail_start(item, job.error().text());
            // A failed start still opens the window that was asked for, unless the setting is off,
            // the program runs windowless or the row already has one.
            if (want_window && settings.show_progress && !windowless && !find_progress_window(id))
                add_progress_window(id);
        }
    }
    reshare_global_limit(id);
}

}  // namespace harvel::app
