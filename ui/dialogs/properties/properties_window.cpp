/*
 * Draws the property sheet of one download and turns what the user edits into a change set.
 * properties_window sets up the dialog and runs properties_body inside it; the body reads the row,
 * which it never writes to, and keeps edits in the PropertiesState that the caller holds from
 * frame to frame. Nothing is handed over until OK or Enter meets an acceptable address, and then
 * changes_of compares row and state. A click on "Files..." travels beside the dialog step, so it
 * can be reported while the sheet stays open.
 */
#include "ui/dialogs/properties/properties_window.h"

#include <algorithm>
#include <cmath>

#include "app/core/row_texts.h"
#include "app/launch/named_jobs.h"
#include "app/moves/move_jobs.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/rows/row_readings.h"
#include "model/categories/file_types.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/row_icon/row_icon.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/whereis/server_line.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialogs {
namespace {

namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using widgets::ButtonKind;

// The x where value texts must end, counted from the sheet's left edge like the other positions
// here.
constexpr float right_edge = 466;

// Takes what follows the last dot: "Movie.MP4" gives "mp4" and "a.tar.gz" gives "gz". A name
// without a dot, or ending in one, gives an empty string.
std::string lower_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : model::ascii_lowered(name.substr(dot + 1));
}

// Finds where the values start so that translated captions fit. Captions begin at 11, so adding 17
// leaves a gap of 6: a caption 80.3 wide gives 81 + 17 = 98, while anything up to 70 stays at 87.
// A caption whose value sits in this column belongs in the list, or a long translation could run
// into the value.
float value_column(memory::WidgetUi& ui) {
    float widest = 87;
    for (const char* label : {"Type:", "Status:", "Size:", "Save To:", "Address:", "Description:", "Referer:", "Server:"}) {
        widest = std::max(widest, std::ceil(memory::winui::body_text_width(ui, i18n::tr(label))) + 17);
    }
    return widest;
}

// Here x and y count from the sheet's corner, and text too long for the space up to right_edge is
// cut short.
void value_line(memory::WidgetUi& ui, memory::Point origin, float x, float y, std::string_view text,
                std::string_view key) {
    text_widgets::winui::elided_label(ui, origin.x + x, origin.y + y, text, theme::active_palette().text,
                                      origin.x + right_edge, key);
}

void server_row(memory::WidgetUi& ui, const model::Item& row, memory::Point origin, float v) {
    const std::string key = properties_id(row.id);
    // A torrent gets this text even if a server is recorded for it. A video or gallery gets it
    // only while no server is known, and shows the server line afterwards.
    const bool no_one_server = row.torrent || ((row.video || row.gallery) && !row.server);
    if (no_one_server) {
        value_line(ui, origin, v, 128, i18n::tr("not one server (peers, or a helper's)"), "props-server");
    } else if (row.server) {
        whereis::server_line(ui, row.server, origin.x + v, origin.y + 128, origin.x + right_edge, key);
    } else {
        value_line(ui, origin, v, 128, i18n::tr("known once it has run"), "props-server");
    }
}

}  // namespace

// Names the window, for example "properties-42". The code that brings an open sheet to the front
// builds its lookup from this same function, so both always agree.
std::string properties_id(std::uint64_t id) { return "properties-" + std::to_string(id); }

PropertiesStep properties_window(DialogOwner& owner, app::PropertiesState& state, const model::Item& row) {
    const std::string id = properties_id(row.id);
    const DialogRequest request{.id = id,
                                .title = "File Properties",
                                .base_size = properties_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    // The dialog callback can return only the step, so the click leaves through this variable. It
    // starts as false, so a frame in which the body is not drawn asks for nothing.
    bool files = false;
    auto step = show_dialog<app::PropertyChanges>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        PropertiesStep body = properties_body(ui, state, row, origin);
        files = body.files_requested;
        return body.step;
    });
    return {std::move(step), files};
}

PropertiesStep properties_body(memory::WidgetUi& ui, app::PropertiesState& state, const model::Item& row,
                               memory::Point origin) {
    // Has to stay a named local, since it covers what is drawn until the body returns.
    widgets::MirrorScope mirror(origin.x, origin.x + properties_size.width);
    app::follow_video_address(state, row);
    const theme::Palette& palette = theme::active_palette();
    const bool running = row.job.has_value();
    const bool complete = row.status == model::Status::Complete;
    // Locks the referer, login, password and service check box while the download runs or once it
    // is complete. The description stays editable, and the address follows a rule of its own.
    const bool fixed_row = running || complete;
    const float v = value_column(ui);
    const auto caption = [&](float y, std::string_view english) {
        memory::winui::label(ui, origin.x + 11, origin.y + y, i18n::tr(english), palette.text);
    };
    const auto separator = [&](float y) { widgets::paint_etched_line(ui.painter(), origin.x + 11, origin.y + y, 456); };
    const app::RowLive live = app::row_live(row);

    row_icon::winui::draw_row_icon(ui, ui.painter(), row_icon::FileLarge{lower_extension(row.file_name)},
                                   origin.x + 11, origin.y + 11);
    value_line(ui, origin, 87, 31, row.file_name, "props-name");
    separator(50);
    caption(69, "Type:");
    value_line(ui, origin, v, 69, state.type_name, "props-type");
    caption(88, "Status:");
    value_line(ui, origin, v, 88, app::item_status_text(row, live), "props-status");
    caption(108, "Size:");
    // An unknown size leaves the line empty, while a known size of zero is still printed. The
    // exact byte count goes in the brackets.
    const std::string size =
        row.size ? i18n::format_named(i18n::tr("{size} ({bytes} Bytes)"),
                                      {{"size", size_label(*row.size)}, {"bytes", i18n::format_integer(*row.size)}})
                 : std::string();
    value_line(ui, origin, v, 108, size, "props-size");
    caption(128, "Server:");
    server_row(ui, row, origin, v);

    caption(155, "Save To:");
    // Shows where the file would end up: a chosen folder /videos and the name a.mp4 give
    // /videos/a.mp4. The box is read-only, so this temporary string is never read back.
    std::string save_to = (state.move_folder ? *state.move_folder / row.file_name : row.dest).string();
    edit::winui::edit_box_padded(ui, design_rect(origin, v, 140, 383, 163), save_to, false, false);
    const bool can_move = app::movable(row);
    const auto move = text_button(ui, design_rect(origin, 393, 141, 466, 162), "Move",
                                  can_move ? ButtonKind::normal : ButtonKind::disabled, false);
    memory::tr_hover(ui, move, !can_move, app::move_hint(row));
    // Carries the row id so that, with several sheets open, a chosen folder reaches the sheet that
    // asked for it.
    const std::string pick_id = "move-to-" + std::to_string(row.id);
    if (can_move && move.clicked) {
        pickers::RecipeFill fill;
        // A destination that is a bare file name has no parent path, so the picker starts from the
        // current folder.
        fill.folder = row.dest.has_parent_path() ? row.dest.parent_path() : std::filesystem::path(".");
        if (auto request = pickers::request_for(pick_id, fill)) pickers::winui::pick(ui, pick_id, *request);
    }
    // Asked in each frame, not just after a click, because the answer may arrive later. It is only
    // noted in the state, and the box above shows it from the next frame on, having been drawn
    // already.
    if (auto chosen = pickers::winui::pick_answer(ui, pick_id)) state.move_folder = *chosen;

    caption(186, "Address:");
    const bool editable = app::address_editable(row, state);
    const std::string before = state.address;
    edit::winui::edit_box_padded(ui, design_rect(origin, v, 171, 467, 194), state.address, editable, false);
    // The box edits the text in place, so the copy taken before it tells whether the user typed. A
    // correction takes away the complaint about the old address.
    if (editable && state.address != before) state.error.reset();
    caption(217, "Description:");
    edit::winui::edit_box_padded(ui, design_rect(origin, v, 202, 467, 225), state.description, true, false);
    separator(233);
    caption(251, "The web page from which this file was obtained:");
    value_line(ui, origin, 11, 272, model::page_address(row).value_or(i18n::tr("Unknown")), "props-page");
    separator(282);
    caption(308, "Referer:");
    edit::winui::edit_box_padded(ui, design_rect(origin, v, 291, 467, 314), state.referer, !fixed_row, false);
    memory::winui::right_label(ui, origin.x + 110, origin.y + 336, i18n::tr("Login"), palette.text, origin.x + 6);
    edit::winui::edit_box_padded(ui, design_rect(origin, 120, 321, 309, 342), state.login, !fixed_row, false);
    memory::winui::right_label(ui, origin.x + 110, origin.y + 363, i18n::tr("Password"), palette.text, origin.x + 6);
    edit::winui::edit_box_padded(ui, design_rect(origin, 120, 350, 309, 371), state.password, !fixed_row, true);
    // The box says "through the service" while the state stores the opposite: direct true draws it
    // unticked. Without a service there is no box and direct keeps its value.
    if (state.service) {
        const std::string through = i18n::format_named(i18n::tr("Through {service}"), {{"service", *state.service}});
        bool ticked = !state.direct;
        buttons::winui::check_box(ui, ticked, origin.x + 322, origin.y + 329, through, !fixed_row, origin.x + 467);
        state.direct = !ticked;
    }
    separator(378);
    if (!complete) {
        value_line(ui, origin, 11, 396,
                   i18n::format_named(i18n::tr("Last try  {last}"), {{"last", row.last_try.value_or("")}}),
                   "props-last-try");
    }
    // A refused address comes first and takes the place of the result line. Otherwise the row's
    // own error is shown, or else its status; a complete row without an error shows nothing here.
    if (state.error) {
        text_widgets::winui::elided_label(ui, origin.x + 11, origin.y + 415, *state.error, palette.error,
                                          origin.x + 250, std::string_view("props-error"));
    } else if (!complete || row.error) {
        const std::string result = row.error.value_or(app::item_status_text(row, live));
        text_widgets::winui::elided_label(ui, origin.x + 11, origin.y + 415,
                                          i18n::format_named(i18n::tr("Result: {result}"), {{"result", result}}),
                                          palette.text, origin.x + 250, std::string_view("props-result"));
    }

    // Fits the button to its translated text within 73 to 120: a text 40.2 wide gives 57 and is
    // raised to 73, one of 90.5 gives 107. At its widest the button spans 259 to 379, short of OK
    // at 393.
    const float open_width =
        std::clamp(std::ceil(memory::winui::body_text_width(ui, i18n::tr("Open")) + 16), 73.0F, 120.0F);
    const float open_x = std::min(259.0F, 385 - open_width);
    const auto open = text_button(ui, design_rect(origin, open_x, 390, open_x + open_width, 411), "Open",
                                  complete ? ButtonKind::normal : ButtonKind::disabled, false);
    memory::tr_hover(ui, open, !complete, "The download isn't complete yet");
    if (complete && open.clicked) app::launch::spawn_open_file(row.dest, row.moved_away);
    PropertiesStep result;
    // The button exists just for torrents. Clicking it leaves the step as it is, so the sheet is
    // not closed by it.
    if (row.torrent) {
        result.files_requested =
            text_button(ui, design_rect(origin, 170, 390, 248, 411), "Files...", ButtonKind::normal, false).clicked;
    }
    const bool ok = text_button(ui, design_rect(origin, 393, 390, 466, 411), "OK", ButtonKind::default_button, true)
                        .clicked;
    // Tested before OK and Enter, so Escape wins if both come in one frame, and the edits are not
    // handed over.
    if (ui_input::escape_pressed(ui.input())) {
        result.step = Closed{};
        return result;
    }
    if (ok || ui_input::plain_enter_pressed(ui.input())) {
        if (app::address_acceptable(row, state)) {
            result.step = Done<app::PropertyChanges>{app::changes_of(row, state)};
        } else {
            // The step is left unset, so the sheet stays open with the edits in it. The error line
            // was drawn earlier in this frame, so the text appears with the next one.
            state.error = i18n::tr("The address must be an http(s) or ftp(s) address");
        }
    }
    return result;
}

}  // namespace harvel::ui::dialogs
