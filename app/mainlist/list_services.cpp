/*
 * Builds the status bar's texts from the App's rows and carries out the gestures that open or
 * reveal a row. The texts are computed afresh from what they are given, and a missing part comes
 * back as nothing, so the caller can leave it out. The gestures take a row's id and look it up
 * again, doing nothing when the row is gone; a double-click only chooses between the other two
 * gestures.
 */
#include "app/mainlist/list_services.h"

#include "app/core/app.h"
#include "app/arrival/list_arrival.h"
#include "app/core/row_texts.h"
#include "app/launch/named_jobs.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "model/rows/view_rows.h"

namespace harvel::app::mainlist {

std::optional<std::string> speed_summary(const std::vector<model::Item>& items, const RunningRows& running) {
    std::uint64_t count = 0;
    double speed = 0;
    running.each(items, [&](const model::Item& item) {
        const RowLive live = row_live(item);
        // A running row without a live transfer adds neither to the count nor to the speed, so
        // rows can be running and the summary still be none.
        if (!live.transfer) return;
        ++count;
        speed += live.speed;
    });
    if (count == 0) return std::nullopt;
    return i18n::format_named(i18n::tr("{count}, {speed}"),
                              {{"count", i18n::tr_n(count, "{n} downloading", "{n} downloading")},
                               {"speed", model::speed_text(speed)}});
}

std::string status_left(std::size_t shown, std::size_t selected) {
    std::string text = i18n::tr_n(shown, "{n} download", "{n} downloads");
    if (selected >= 2) text += "   " + i18n::tr_n(selected, "{n} selected", "{n} selected");
    return text;
}

std::optional<std::string> arrival_status(const App& app) {
    const arrival::ListArrival* arriving = app.rows_arriving();
    if (arriving == nullptr) return std::nullopt;
    // Rows present before the arrival count on both sides: with 200 first rows and 300 of 9,800
    // taken, the text says 500 of 10,000. The plural form follows the total, not the part read.
    const std::size_t read = arriving->first_rows + arriving->taken();
    const std::size_t all = arriving->first_rows + arriving->total();
    return i18n::format_named(i18n::tr_n(all, "Reading the list: {read} of {n} download",
                                         "Reading the list: {read} of {n} downloads"),
                              {{"read", i18n::format_integer(read)}});
}

std::optional<std::string> reading_file(const ListImports& imports) {
    if (imports.running.empty()) return std::nullopt;
    return imports.running.front().path.filename().string();
}

std::string status_right(const std::optional<std::string>& reading, const std::optional<std::string>& summary) {
    std::string text;
    if (reading) {
        // Isolating the name keeps a right-to-left file name from reordering the words around it.
        text = i18n::format_named(i18n::tr("Reading {file}..."), {{"file", i18n::isolate_auto(*reading)}});
    }
    if (summary) text += (text.empty() ? "" : "   ") + *summary;
    return text;
}

void activate_row(App& app, std::uint64_t id) {
    const model::Item* item = app.find_item(id);
    if (!item) return;
    if (item->status == model::Status::Complete) {
        launch::spawn_open_file(item->dest, item->moved_away);
        return;
    }
    app.open_progress_window(id);
}

void open_properties(App& app, std::uint64_t id) {
    if (!app.find_item(id)) return;
    // The command is given this row as its target, so it does not depend on what is selected.
    app.execute_command(command_of(CommandKind::Properties), {.ids = {id}, .current = id});
}

void double_click_row(App& app, std::uint64_t id) {
    const model::Item* item = app.find_item(id);
    if (!item) return;
    if (item->status == model::Status::Complete && !app.settings.double_click_open) {
        open_properties(app, id);
    } else {
        activate_row(app, id);
    }
}

bool reveal_download(App& app, std::string_view address) {
    const std::string_view wanted = i18n::trim_blanks(address);
    // A blank address matches nothing, instead of finding a row whose address is empty.
    if (wanted.empty()) return false;
    // The page form of a player's address comes with the video tools; until
    // then a page is its own address.
    for (auto row = app.items.rbegin(); row != app.items.rend(); ++row) {
        // The walk goes from the back of the list, so of several rows with the same address the
        // one added last is taken.
        if (row->url.text() != wanted) continue;
        // A view that already shows the row is left as it is; otherwise it is replaced first, so
        // that the row to scroll to is among those displayed.
        if (!model::view_shows(app.view, *row, app.queues)) app.view = model::View{};
        selection::select_only(app.selection, row->id);
        app.reveal_row = row->id;
        app.ctx->request_repaint();
        return true;
    }
    return false;
}

}  // namespace harvel::app::mainlist
