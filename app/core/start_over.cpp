/*
 * Pauses and restarts rows whose server cannot resume. A pause stops the download and warns when
 * its bytes would be lost; a resume that ended with NoRanges either files a question in
 * redownload_question or restarts from nothing at once. Both paths look the row up by id and do
 * nothing for an unknown one.
 */
#include "app/core/start_over.h"

#include <string>

#include "app/core/app.h"
#include "engine/error.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/display_texts.h"

namespace harvel::app {

void pause_by_hand(App& app, std::uint64_t id) {
    app.stop_download(id);
    // start_rows_with_tools passes over ids in this set, so a row paused while its tools are being
    // looked for stays stopped.
    app.stopped_by_hand.insert(id);
    model::Item* item = app.find_item(id);
    if (!item || item->resumable != false || item->torrent || item->video || item->gallery || item->remote) return;
    std::string warning = i18n::format_named(
        i18n::tr("The server of \"{name}\" cannot resume a download: Resume starts it over from the start, and "
                 "the {size} downloaded so far are thrown away."),
        {{"name", item->file_name}, {"size", model::size_text(item->downloaded)}});
    item->log_line(warning);
    app.push_notice(i18n::tr("Paused"), std::move(warning), {}, "pause:" + std::to_string(id));
}

void ask_start_over(App& app, std::uint64_t id) {
    const model::Item* item = app.find_item(id);
    if (!item || item->job || item->torrent || item->video) return;
    app.redownload_question = Confirmation{
        .subject = id,
        .text = i18n::format_named(i18n::tr("The server of \"{name}\" cannot resume a download. Start it over from "
                                            "the start? The {size} downloaded so far are thrown away."),
                                   {{"name", item->file_name}, {"size", model::size_text(item->downloaded)}}),
        .title = i18n::tr("Redownload")};
}

bool start_over_refused_resume(App& app, std::uint64_t id) {
    static const std::uint8_t no_ranges = engine::DownloadError(engine::DownloadError::NoRanges{}).kind();
    model::Item* item = app.find_item(id);
    if (!item || item->job || item->ended_error_kind != no_ranges) return false;
    // Kept on the row so that a later pause_by_hand gives its warning.
    item->resumable = false;
    // With no bytes to lose, or no window to ask in, it restarts unasked.
    if (item->downloaded > 0 && app.has_window && !app.windowless) {
        ask_start_over(app, id);
    } else {
        app.start_over(*item);
        app.start_download(id, false);
    }
    return true;
}

}  // namespace harvel::app
