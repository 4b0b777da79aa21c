/*
 * Turns a download's row and its live data into the texts of the status page and the state of the
 * pause button. The functions keep no state and draw nothing, so they can be called in any order
 * and in each frame. An empty string means that there is nothing to show yet. `web_page_case`
 * decides for `error_paragraph_mode`, which in turn shortens the status line, so that an error is
 * not told twice.
 */
#include "ui/progress/status/status_texts.h"

#include <algorithm>
#include <cstdio>

#include "engine/error.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "model/rows/row_operations.h"
#include "ui/progress_bars/download_finishing.h"

namespace harvel::ui::progress {
namespace {

// Taken from a real error value rather than written as a number, so it follows the engine if its
// kinds are numbered anew.
const std::uint8_t web_page_kind = engine::DownloadError{engine::DownloadError::WebPage{}}.kind();

// An unknown size never counts as complete. With a snapshot, one connection still connecting is
// enough to say no; an empty list of connections says yes.
bool all_bytes_in(const model::Item& row, const engine::DownloadSnapshot* snapshot) {
    if (!row.size || row.downloaded < *row.size) return false;
    if (!snapshot) return true;
    return std::none_of(snapshot->connections.begin(), snapshot->connections.end(),
                        [](const engine::ConnectionInfo& c) { return c.state.is<engine::ConnectionState::Connecting>(); });
}

bool receiving(const model::Item& row, const app::RowLive& live) {
    if (live.snapshot && std::any_of(live.snapshot->connections.begin(), live.snapshot->connections.end(),
                                     [](const engine::ConnectionInfo& c) {
                                         return c.state.is<engine::ConnectionState::Receiving>();
                                     })) {
        return true;
    }
    // For videos and torrents a measured speed is enough, even if no connection reports that it is
    // receiving.
    return (row.video || row.torrent) && live.transfer && live.speed > 0;
}

std::string downloading_text(const model::Item& row, const app::RowLive& live) {
    if (auto text = app::service_progress_text(row, live)) return *text;
    // Tested before receiving, because a connection may still be in that state when the last byte
    // is counted.
    if (!row.torrent && (progress_bars::download_finishing(live.snapshot) || all_bytes_in(row, live.snapshot))) {
        return i18n::tr("Finishing...");
    }
    if (receiving(row, live)) return i18n::tr("Receiving data...");
    // As the row says it.
    if (row.torrent && live.no_peer_source) return app::peerless_text(*live.no_peer_source);
    return i18n::tr("Connecting...");
}

}  // namespace

// For a video, the address of the running transfer comes first, then the stored file address, then
// the row's own. The password is removed in all three cases, as the line can be copied.
std::string address_line(const model::Item& row, const app::RowLive& live) {
    if (row.video) {
        if (live.transfer && live.snapshot) return live.snapshot->url.without_password().text();
        if (row.file_url) return row.file_url->without_password().text();
    }
    return row.url.without_password().text();
}

// A transfer that is running again ends this case, even if the row still holds the old error.
bool web_page_case(const model::Item& row, const app::RowLive& live) {
    return row.status == model::Status::Error && !live.transfer && row.ended_error_kind == web_page_kind;
}

// True for errors that get a paragraph of their own: a web page instead of a file, or a video that
// already has parts.
bool error_paragraph_mode(const model::Item& row, const app::RowLive& live) {
    if (row.status != model::Status::Error) return false;
    return web_page_case(row, live) || (row.video && !row.video->parts.empty());
}

std::string status_text(const model::Item& row, const app::RowLive& live) {
    // Checking and postprocessing go before the row's status, which does not tell these phases
    // apart.
    if (auto text = app::torrent_checking_text(row, live)) return *text;
    if (auto text = app::item_postprocess_text(row, live, false)) return *text;
    switch (row.status) {
        case model::Status::Queued: return i18n::tr("Waiting");
        case model::Status::Downloading: return downloading_text(row, live);
        case model::Status::Stopped: return i18n::tr("Paused");
        case model::Status::Complete: return i18n::tr("Complete");
        case model::Status::Error:
            // The paragraph below gives the reason, so one word is enough; otherwise the reason
            // joins the line, as in "Error: disk full".
            if (error_paragraph_mode(row, live)) return i18n::tr("Error");
        {
            const std::string error = row.error.value_or(i18n::tr("unknown"));
            return i18n::format_named(i18n::tr("Error: {error}"), {{"error", error}});
        }
    }
    // All cases above return, so this line serves only a status value without a case.
    return {};
}

std::string downloaded_text(const model::Item& row, bool english) {
    std::string text = model::size_text_precise(row.downloaded);
    // Also keeps a size of zero away from the division below.
    if (!row.size || *row.size == 0) return text;
    const double fraction = static_cast<double>(row.downloaded) / static_cast<double>(*row.size);
    if (english) {
        char percent[32];
        // With 512 of 1024 bytes the fraction is 0.5 and this adds " ( 50.00 % )". The other
        // branch passes the fraction itself, not multiplied by 100.
        std::snprintf(percent, sizeof percent, " ( %.2f %% )", fraction * 100);
        return text + percent;
    }
    return text + " ( " + i18n::format_percent(fraction, 2) + " )";
}

std::string rate_text(const model::Item& row, const app::RowLive& live) {
    if (row.status != model::Status::Downloading) return {};
    if (!row.torrent && live.snapshot && model::transfer_is_finishing(*live.snapshot)) return {};
    // A download without a running transfer shows a speed of zero rather than nothing, so an old
    // value in `live.speed` is not displayed.
    return model::speed_text(live.transfer ? live.speed : 0);
}

std::string resume_text(const model::Item& row) {
    // Not yet known is different from "No", so the value stays empty.
    if (!row.resumable) return {};
    return *row.resumable ? i18n::tr("Yes") : i18n::tr("No");
}

PauseButton pause_button(const model::Item& row) {
    const bool resume = row.status == model::Status::Stopped || row.status == model::Status::Error;
    const bool downloading = row.status == model::Status::Downloading;
    // Queued and complete rows get "Pause" together with `resumes` set, but `enabled` is false for
    // them, so the caller does not act on it.
    return {.caption = resume ? "&Resume" : "&Pause", .enabled = resume || downloading, .resumes = !downloading};
}

}  // namespace harvel::ui::progress
