/*
 * Draws the form for a new download and turns clicks and keys into an answer that may need several
 * frames to leave the window. file_info_body edits the dialog in place and reports the raw answer.
 * file_info_window then holds a start or later in folder_check.pending until check_target_folder
 * lets it through, and holds a cancel behind question_open while downloads wait; until then the
 * step says open. What must last between frames lies in the dialog, so it has to live as long as
 * the window is shown.
 */
#include "ui/dialogs/file_info/file_info_window.h"

#include <algorithm>
#include <cmath>

#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "app/core/row_update.h"
#include "model/categories/absolute_folder.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_names.h"
#include "model/categories/category_tables.h"
#include "model/categories/file_types.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/choice/combo/editable_combo.h"
#include "ui/dialogs/file_info/create_folder_window.h"
#include "ui/dialogs/file_info/target_folder_check.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/dialogs/later/cancel_waiting_window.h"
#include "ui/dialogs/notice/notice_dialogs.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/row_icon/row_icon.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"
#include "ui/whereis/server_line.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialogs {
namespace {

namespace fs = std::filesystem;
namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using widgets::ButtonKind;

constexpr std::string_view save_as_pick = "file-info-save-as";

// These numbers leave as plain std::uint8_t in FileInfoStep::answer and folder_check.pending, so
// they must match what the readers of both expect. In pending, open means that no answer is being
// held.
enum Answer : std::uint8_t { start = 0, later = 1, open = 2, cancel = 4 };

// A field's caption, ending at `right` before it.
void caption(memory::WidgetUi& ui, memory::UiId field, memory::Point origin, float right, float y,
             std::string_view english) {
    edit::winui::right_field_label(ui, field, origin.x + right, origin.y + y, english, theme::active_palette().text,
                                   true, origin.x + 6);
}

// Takes what follows the last dot, in lower case, to pick the icon: Movie.TAR.GZ gives gz, while a
// name without a dot or with one at its very end gives an empty string.
std::string lower_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : model::ascii_lowered(name.substr(dot + 1));
}

// Empty, a folder path, no file name or an existing folder: nothing to start.
bool save_as_usable(app::FileInfoDialog& dialog) {
    // The trimmed view serves only the tests for an empty text and a trailing slash; the path
    // below is built from the text as typed.
    const std::string_view typed = i18n::trim_blanks(dialog.save_as);
    if (typed.empty() || typed.ends_with('/') || typed.ends_with('\\')) return false;
    const fs::path path = model::absolute_folder(dialog.save_as);
    if (!path.has_filename()) return false;
    const auto is_folder = app::launch::ask(dialog.folder_slot, app::launch::FolderQuestion{path},
                                            std::chrono::seconds(1), app::launch::AnswerClock::duration::zero(),
                                            dialog.wake, app::launch::save_as_folder_work);
    // An answer that has not come yet counts as no folder, so a slow disk does not hold the
    // buttons back; they turn off once the path proves to be an existing folder.
    return !is_folder.value_or(false);
}

// The "Download through {service}" line's height while an account takes
// the address.
float service_row(const app::FileInfoDialog& dialog) { return dialog.service_label ? 26.0F : 0.0F; }

}  // namespace

FileInfoBody file_info_body(memory::WidgetUi& ui, app::FileInfoDialog& dialog, float extra, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + file_info_size.width + extra);
    const theme::Palette& palette = theme::active_palette();
    // The added width goes to the right-hand column; its icon and size text move by half of it to
    // stay centred.
    const float half = std::round(extra / 2);
    FileInfoBody result;
    // Taken before the widgets run: a list that Escape or Enter closes in this frame would look
    // closed at the end, and the same key would then answer the dialog as well.
    const bool lists_were_open = dialog.category_list_open || dialog.history_open;

    const widgets::Rect url_box = design_rect(origin, 96, 5, 462, 28);
    const auto url = edit::winui::edit_box_padded(ui, url_box, dialog.url_text, true, false);
    if (url.changed) result.new_address = dialog.set_address();
    caption(ui, url.id, origin, 89, 18, "&URL");
    if (dialog.address_invalid) widgets::paint_error_frame(ui.painter(), url_box);

    const widgets::Rect category_box = design_rect(origin, 96, 36, 270, 57);
    const auto category = choice::winui::combo_popup(ui, category_box, model::category_label(dialog.category), "category");
    if (category.clicked) dialog.category_list_open = !dialog.category_list_open;
    caption(ui, category.id, origin, 89, 46, "Ca&tegory");
    if (text_button(ui, design_rect(origin, 276, 35, 298, 56), "+", ButtonKind::normal, false).clicked) {
        dialog.new_category_requested = true;
    }

    // history_combo writes straight into save_as, so the old path is kept here for the case that a
    // history entry replaces it.
    const std::string before = dialog.save_as;
    const choice::winui::HistoryNames names{.key = "save-as", .list = "save-as-history",
                                            .empty_text = i18n::tr("No folders yet")};
    const auto field = choice::winui::history_combo(ui, design_rect(origin, 96, 63, 431, 84), dialog.save_as,
                                                    dialog.folder_history, names, dialog.history_open);
    caption(ui, field.id, origin, 89, 77, "S&ave As");
    // Asked for once per dialog; a request in every frame would pull the focus back from the other
    // fields.
    if (!dialog.focus_given) {
        memory::ui_memory::request_focus(ui, field.id);
        dialog.focus_given = true;
    }
    if (field.changed && dialog.save_as != before) {
        // An entry of the history is a folder: the name stays.
        const auto entry = std::find(dialog.folder_history.begin(), dialog.folder_history.end(), dialog.save_as);
        // The field already holds the entry's text, so the old path is put back before set_folder
        // is called. Text typed to match an entry exactly takes this way too.
        if (entry != dialog.folder_history.end()) {
            dialog.save_as = before;
            dialog.set_folder(model::absolute_folder(*entry));
        } else {
            dialog.name_edited = true;
        }
    }
    if (text_button(ui, design_rect(origin, 439, 64, 461, 85), "...", ButtonKind::normal, false).clicked) {
        pickers::RecipeFill fill;
        fill.title = i18n::tr("Save As");
        // The whole path: the recipe opens in its folder with its name proposed.
        fill.folder = model::absolute_folder(dialog.save_as);
        // Cleared for each new pick and shared with the request, since the answer may come in a
        // later frame; its value then goes along with the chosen path.
        dialog.replace_confirmed->store(false);
        fill.save_as_confirmed = dialog.replace_confirmed;
        if (auto request = pickers::request_for(save_as_pick, fill)) pickers::winui::pick(ui, save_as_pick, *request);
    }
    if (auto chosen = pickers::winui::pick_answer(ui, save_as_pick)) {
        dialog.set_path_from_dialog(*chosen, dialog.replace_confirmed->load());
    }

    const std::string label = model::category_label(dialog.category);
    std::string marked;  // the name in a caption with access marks: its '&' doubled
    // A category named R&D becomes R&&D here; a single & would be read as the mark of an access
    // key.
    for (const char c : label) marked += c == '&' ? std::string("&&") : std::string(1, c);
    const std::string remember =
        i18n::format_named(i18n::tr("&Remember this path for \"{category}\" category"), {{"category", marked}});
    // The top line leaves a gap for the check box and its caption, measured without the marks
    // because they are not drawn. A caption 200 wide makes the gap run from 104 to 327.
    widgets::group_frame(ui.painter(), design_rect(origin, 96, 97, 462, 142),
                         widgets::FrameGap{origin.x + 104, origin.x + 127 + memory::winui::body_text_width(
                                                                                 ui, memory::winui::strip_marks(remember).text)});
    buttons::winui::check_box(ui, dialog.remember_folder, origin.x + 104, origin.y + 90, remember, true);
    std::string folder = dialog.category_folder_of(dialog.category).string();
    while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    folder += '/';
    edit::winui::edit_box_path(ui, design_rect(origin, 104, 112, 452, 135), folder, false);

    const auto description =
        edit::winui::edit_box_padded(ui, design_rect(origin, 96, 148, 462, 171), dialog.description, true, false);
    caption(ui, description.id, origin, 88, 161, "&Description");

    if (dialog.service_label) {
        const std::string through =
            i18n::format_named(i18n::tr("Download t&hrough {service}"), {{"service", *dialog.service_label}});
        // The box shows the opposite of direct: ticked means through the service. The value is
        // therefore turned around both when it is read and when it is stored.
        bool ticked = !dialog.direct;
        if (buttons::winui::check_box(ui, ticked, origin.x + 96, origin.y + 186, through, true, origin.x + 462)
                .clicked) {
            dialog.direct = !ticked;
            result.service_toggled = true;
        }
    }
    const float row = service_row(dialog);
    memory::winui::right_label(ui, origin.x + 89, origin.y + 193 + row, i18n::tr("Server"), palette.text, origin.x + 6);
    using State = app::ProbeResult::State;
    const app::ProbeResult& probe = dialog.probe_result;
    // A failure shows its error in place of the server, a pending probe shows the line without
    // one, and an answer that names no server leaves the row empty after its caption.
    if (probe.state == State::failed) {
        text_widgets::winui::elided_label(ui, origin.x + 96, origin.y + 193 + row, probe.error, palette.error,
                                          origin.x + 462,
                                          std::string_view("file-info-failed"));
    } else if (probe.state == State::pending) {
        whereis::server_line(ui, std::nullopt, origin.x + 96, origin.y + 193 + row, origin.x + 462, "file-info");
    } else if (dialog.probe_info && dialog.probe_info->server) {
        whereis::server_line(ui, app::seen_of(*dialog.probe_info->server), origin.x + 96, origin.y + 193 + row,
                             origin.x + 462, "file-info");
    }

    row_icon::winui::draw_row_icon(ui, ui.painter(), row_icon::FileLarge{lower_extension(dialog.file_name_part())},
                                   origin.x + 500 + half, origin.y + 45);
    // The dots stand while the probe is pending; an answer without a size reads "unknown".
    std::string size_text = "...";
    if (probe.state == State::failed) size_text = i18n::tr("Error");
    if (probe.state == State::answered) size_text = probe.size ? size_label(*probe.size) : i18n::tr("unknown");
    const float size_width = memory::winui::body_text_width(ui, size_text);
    memory::winui::label(ui, origin.x + 515 + half - size_width / 2, origin.y + 103, size_text, palette.text);

    // The text plus 16, at least 73 and at most what the column holds. A text 100 wide asks for
    // 116; file_info_window then passes an extra of 24, and 92 + 24 allows just that.
    const float preview_width = std::clamp(memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr("&Preview")).text) + 16,
                                           73.0F, 92 + extra);
    // Centred in the column, then kept from 470 on and 8 short of the window's right edge. With a
    // width of 116 and an extra of 24 the centre gives 471 and the right limit 470, so the button
    // runs from 470 to 586 in a window 594 wide.
    const float preview_x = std::max(470.0F, std::min(std::round(480 + half + (73 - preview_width) / 2),
                                                      562 + extra - preview_width));
    const auto preview = text_button(ui, design_rect(origin, preview_x, 128, preview_x + preview_width, 149), "&Preview",
                                     ButtonKind::disabled, false);
    memory::tr_hover(ui, preview, true, "Preview isn't available yet");

    // An invalid address settles it at once, and the path is then not tested. Cancel stays enabled
    // either way.
    const bool blocked = dialog.address_invalid || !save_as_usable(dialog);
    const ButtonKind later_kind = blocked ? ButtonKind::disabled : ButtonKind::normal;
    const ButtonKind start_kind = blocked ? ButtonKind::disabled : ButtonKind::default_button;
    const auto later_button =
        text_button(ui, design_rect(origin, 97, 206 + row, 206, 227 + row), "Download &Later", later_kind, false);
    const auto start_button =
        text_button(ui, design_rect(origin, 225, 206 + row, 334, 227 + row), "&Start Download", start_kind, false);
    const bool cancel =
        text_button(ui, design_rect(origin, 352, 206 + row, 461, 227 + row), "&Cancel", ButtonKind::normal, false).clicked;
    // The refusals of save_as_usable share one text, the existing folder included.
    const std::string_view why = dialog.address_invalid ? "Invalid address" : "Type the file's name in Save As";
    memory::tr_hover(ui, later_button, blocked, why);
    memory::tr_hover(ui, start_button, blocked, why);

    if (dialog.category_list_open) {
        // Keys and labels are in the same order, so the index of the picked label also finds its
        // key; the dialog is given the key and not the translated label.
        const auto keys = model::category_keys();
        std::vector<std::string> labels;
        for (const auto& key : keys) labels.push_back(model::category_label(key));
        const auto picked = choice::winui::history_drop_list(ui, "file-info-category", category_box, labels, "",
                                                             dialog.category_list_open);
        if (picked.chosen && picked.index < keys.size()) dialog.set_category(keys[picked.index]);
    }

    // The order decides who gets a key. A click on Cancel works in each case. While a list is
    // open, or was when the frame began, only clicks count, which leaves Escape and Enter to the
    // list. Otherwise Escape cancels even a blocked form, whereas Enter needs a usable one.
    if (cancel) {
        result.answer = Answer::cancel;
    } else if (lists_were_open || dialog.category_list_open || dialog.history_open) {
        if (!blocked && start_button.clicked) result.answer = Answer::start;
        else if (!blocked && later_button.clicked) result.answer = Answer::later;
    } else if (ui_input::escape_pressed(ui.input())) {
        result.answer = Answer::cancel;
    } else if (!blocked) {
        if (start_button.clicked || ui_input::plain_enter_pressed(ui.input())) result.answer = Answer::start;
        else if (later_button.clicked) result.answer = Answer::later;
    }
    return result;
}

FileInfoStep file_info_window(DialogOwner& owner, app::FileInfoDialog& dialog) {
    // The folder to check is the parent of the Save As path: /d/films/a.mkv gives /d/films. It is
    // taken before the body runs, so it reflects the text before this frame's edits.
    const fs::path target = model::absolute_folder(dialog.save_as).parent_path();
    dialog.destination.poll(dialog.save_as);
    // A wider translated "Preview" widens the dialog by what it needs past 92.
    const float preview = memory::winui::body_text_width(owner.ui, memory::winui::strip_marks(i18n::tr("&Preview")).text) + 16;
    // Worked out here because the window's size is needed before the body draws. A text of 80
    // makes a button of 96 and an extra of 4; up to 76 the window keeps its base width.
    const float extra = std::max(0.0F, std::max(73.0F, preview) - 92);
    const DialogRequest request{.id = "file-info",
                                .title = "Download File Info",
                                .base_size = {file_info_size.width + extra, file_info_size.height + service_row(dialog)},
                                .minimize_button = true,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    FileInfoBody body;
    const StepKind kind = show_dialog_frame(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        // The window stays until the App has taken the answer.
        body = file_info_body(ui, dialog, extra, origin);
        return StepKind::open;
    });
    FileInfoStep step{Answer::open, body.new_address, body.service_toggled};
    // Closing the window by its frame counts as Cancel, so it meets the same question about
    // waiting downloads.
    std::uint8_t answer = kind == StepKind::closed ? std::uint8_t{Answer::cancel} : body.answer;
    if (answer == Answer::start || answer == Answer::later) {
        // The first answer stands: while its check runs, a click on the other button does not
        // replace it.
        if (dialog.folder_check.pending == Answer::open) dialog.folder_check.pending = answer;
    } else if (answer == Answer::cancel) {
        // A running check is dropped first, so its late result can't start the download after a
        // cancel.
        dialog.folder_check.clear();
        // With downloads waiting, the cancel turns into the question; with none it leaves at once;
        // with the question already open it changes nothing.
        if (dialog.waiting != 0 && !dialog.question_open) {
            dialog.question_open = true;
        } else if (!dialog.question_open) {
            step.answer = Answer::cancel;
        }
    }
    // Runs in each frame while an answer is held. It returns 2, which keeps the window open, until
    // the folder is ready and the held start or later comes back.
    if (dialog.folder_check.pending != Answer::open) step.answer = check_target_folder(owner, dialog.folder_check, target, dialog.wake, "Download File Info");
    // Comes last so that its result overrides the folder check's. The question can open in the
    // same frame as the cancel that caused it. Answered or closed, it ends in cancel, but only an
    // answer writes cancel_waiting; closing leaves that flag as it was.
    if (dialog.question_open) {
        const DialogStep<bool> asked = cancel_waiting_window(owner, static_cast<std::size_t>(dialog.waiting));
        if (const auto* done = std::get_if<Done<bool>>(&asked)) {
            dialog.question_open = false;
            dialog.cancel_waiting = done->value;
            step.answer = Answer::cancel;
        } else if (kind_of(asked) == StepKind::closed) {
            dialog.question_open = false;
            step.answer = Answer::cancel;
        } else {
            step.answer = Answer::open;
        }
    }
    return step;
}

}  // namespace harvel::ui::dialogs
