/*
 * Draws the batch download dialog and turns what the user does in it into a step: open, closed, or
 * done with a result. In each pass batch_window checks the state, then batch_body draws the
 * fields, which edit that state in place, and the preview and OK button, which follow the check.
 * The state's started and focus_to flags carry the focus handling from one pass to the next, so
 * the order in which the body reads and sets them matters. Positions are design coordinates
 * relative to the dialog's origin.
 */
#include "ui/batch/batch_window.h"

#include <array>
#include <cmath>

#include "app/made/process_values.h"
#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ui/batch/letter_box.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/number/number_box.h"
#include "ui/dialogs/frame/frame_steps.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/edit/field/field_state.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/readonly_box.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::batch {
namespace {

using dialogs::design_rect;
using widgets::ButtonKind;
using widgets::Rect;

// The most a number box takes, and the width's range.
constexpr std::uint64_t most_number = 999'999'999;
constexpr std::uint64_t least_width = 1;
constexpr std::uint64_t most_width = 10;

constexpr float paragraph_pitch = 13;

// The horizontal extent of one range field; all three share the top 154 and the bottom 180 given
// in range_rect.
struct RangeBox {
    std::string_view id;
    float left;
    float right;
};
constexpr std::array<RangeBox, 3> range_boxes{{{"from", 80, 133}, {"to", 204, 257}, {"size", 402, 447}}};

std::string& field_of(app::BatchDialog& state, std::string_view box_id) {
    if (box_id == "from") return state.from;
    if (box_id == "to") return state.to;
    // An id other than "from" and "to" means the size, and range_rect falls back to the last box,
    // also the size, so text and place agree for an unknown id.
    return state.size;
}

Rect range_rect(memory::Point origin, std::string_view box_id) {
    for (const RangeBox& box : range_boxes) {
        if (box.id == box_id) return design_rect(origin, box.left, 154, box.right, 180);
    }
    return design_rect(origin, range_boxes.back().left, 154, range_boxes.back().right, 180);
}

// A group frame whose gap holds its caption, starting at x 20.
void caption_frame(memory::WidgetUi& ui, memory::Point origin, float top, float bottom, float caption_width) {
    // The gap leaves 2 units on either side of the caption: a caption 100 wide, starting at 20,
    // gets a gap from 18 to 122.
    widgets::group_frame(ui.painter(), design_rect(origin, 11, top, 464, bottom),
                         widgets::FrameGap{origin.x + 18, origin.x + 20 + caption_width + 2});
}

void help_lines(memory::WidgetUi& ui, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    const std::size_t lines = paragraphs::winui::paragraph(
        ui, origin.x + 11, origin.y + 17,
        i18n::tr("You can add files with numbered names, such as img001.jpg, img002.jpg, … img100.jpg,\n"
                 "to a Harvel download queue. In the address, an asterisk (*) stands for the number."),
        palette.text, origin.x + 470, paragraph_pitch);
    // Isolated so that the address keeps its left-to-right order inside a right-to-left
    // translation. The line is placed by the number of lines the paragraph took: after two lines
    // it stands at 17 + 13 * 2 = 43, and a longer translation pushes it down.
    const std::string example = i18n::isolate_ltr(batch_example_address);
    memory::winui::label(ui, origin.x + 11, origin.y + 17 + paragraph_pitch * static_cast<float>(lines),
                         i18n::format_named(i18n::tr("For example:  {address}"), {{"address", example}}),
                         palette.text);
}

void mode_radios(app::BatchDialog& state, memory::WidgetUi& ui, memory::Point origin) {
    const std::string caption = i18n::tr("Replace the asterisk with");
    caption_frame(ui, origin, 110, 192, memory::winui::body_text_width(ui, caption));
    memory::winui::label(ui, origin.x + 20, origin.y + 114, caption, theme::active_palette().text);
    // The order of this array is the meaning of move.index below: 0 is numbers, 1 is letters.
    // Swapping the buttons means changing that comparison too.
    const std::array<memory::Response, 2> radios{
        buttons::winui::radio_button(ui, !state.letters, origin.x + 23, origin.y + 129, "&Numbers", true),
        buttons::winui::radio_button(ui, state.letters, origin.x + 138, origin.y + 129, "&Letters", true)};
    const buttons::winui::FocusMove move = buttons::winui::focus_order(ui, radios);
    // A focus move chooses the mode just as a click does, through the same choose_batch_mode.
    if (move.moved) app::choose_batch_mode(state, move.index == 1);
    if (radios[0].clicked) app::choose_batch_mode(state, false);
    if (radios[1].clicked) app::choose_batch_mode(state, true);
}

// Between a field's label and its box.
constexpr float label_gap = 5;

// A field's label that ends `label_gap` before the box at `box_left`.
void label_before(memory::WidgetUi& ui, memory::UiId field, memory::Point origin, float box_left, float y,
                  std::string_view english, theme::Colour colour, bool enabled) {
    // Measured without the access key mark, which is not drawn as a character. Rounding the width
    // up keeps the gap at least 5 wide: for a box at 116 and a width of 30.4, the label starts at
    // 116 - 5 - 31 = 80.
    const float width = memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(english)).text);
    edit::winui::field_label(ui, field, origin.x + box_left - label_gap - std::ceil(width), y, english, colour, enabled);
}

void range_fields(app::BatchDialog& state, memory::WidgetUi& ui, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    // Each box is drawn before its label because the label needs the id of the field it belongs
    // to.
    const memory::UiId from = batch_range_box("from", state, ui, origin);
    edit::winui::field_label(ui, from, origin.x + 17, origin.y + 173, "&From:", palette.text);
    const memory::UiId to = batch_range_box("to", state, ui, origin);
    edit::winui::field_label(ui, to, origin.x + 161, origin.y + 173, "&To:", palette.text);
    const memory::UiId size = batch_range_box("size", state, ui, origin);
    edit::winui::field_label(ui, size, origin.x + 334, origin.y + 173, "&Wildcard size", palette.text);
}

void sign_in_fields(app::BatchDialog& state, memory::WidgetUi& ui, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    // The check box sits in the frame's top line, so the gap has to cover the box as well as its
    // words: the offset of the label is added to the width of the text without its mark.
    const std::string caption = memory::winui::strip_marks(i18n::tr("&Use authorization")).text;
    caption_frame(ui, origin, 211, 251,
                  buttons::winui::check_label_offset + memory::winui::body_text_width(ui, caption));
    buttons::winui::check_box(ui, state.use_auth, origin.x + 20, origin.y + 205, "&Use authorization", true);
    // With authorization off, both fields stay visible with their text but are disabled, and their
    // labels turn to the disabled colour to match.
    const theme::Colour colour = state.use_auth ? palette.text : palette.text_disabled;
    // Each label ends before its box, however long its words are.
    const auto login =
        edit::winui::edit_box_padded(ui, design_rect(origin, 116, 221, 233, 244), state.login, state.use_auth, false);
    label_before(ui, login.id, origin, 116, origin.y + 236, "Lo&gin", colour, state.use_auth);
    const auto password =
        edit::winui::edit_box_padded(ui, design_rect(origin, 342, 221, 455, 244), state.password, state.use_auth, true);
    label_before(ui, password.id, origin, 342, origin.y + 236, "&Password", colour, state.use_auth);
}

// Where the preview's names stand: why there is no file to add yet, in
// the error colour once an address is typed.
void no_files_reason(memory::WidgetUi& ui, memory::Point origin, const app::BatchDialog& state,
                     const app::BatchCheck& check) {
    // Silent when there are addresses, as the preview fills this place then, and also when the
    // check gives no reason.
    if (!check.addresses.empty() || check.error.empty()) return;
    const theme::Palette& palette = theme::active_palette();
    // White space alone does not count as typed, so an address of three spaces still shows the
    // reason in the muted colour.
    const bool typed = !engine::trim_white_space(state.address).empty();
    text_widgets::winui::elided_label(ui, origin.x + 11, origin.y + 280, i18n::tr(check.error),
                                      typed ? palette.error : palette.text_muted, origin.x + 464,
                                      text_widgets::WidgetKey("batch-reason"));
}

void preview_rows(memory::WidgetUi& ui, memory::Point origin, const app::BatchPreview& preview) {
    const theme::Palette& palette = theme::active_palette();
    struct Row {
        std::string_view caption;
        // Refers into the preview and copies nothing, so the rows must not outlive it.
        const std::optional<std::string>& name;
        float top;
    };
    const std::array<Row, 3> rows{{{"First file:", preview.first, 268},
                                   {"Second file:", preview.second, 289},
                                   {"Last file:", preview.last, 323}}};
    std::uint64_t index = 0;
    for (const Row& row : rows) {
        // Counted before a missing name is skipped, so a row keeps its widget key whichever others
        // are shown: the last file is 3 even when there is no second one.
        ++index;
        if (!row.name) continue;
        memory::winui::label(ui, origin.x + 11, origin.y + row.top + 12, i18n::tr(row.caption), palette.text);
        text_widgets::winui::readonly_box(ui, design_rect(origin, 102, row.top, 464, row.top + 18), *row.name, true,
                                          text_widgets::WidgetKey("batch-preview", index));
    }
    memory::winui::label(ui, origin.x + 23, origin.y + 317, "...", palette.text);
    // With one or two files the names above already show them all, so the number appears from
    // three on.
    if (preview.count >= 3) {
        const std::string count = i18n::format_named(i18n::tr_n(preview.count, "{n} file", "{n} files"),
                                                     {{"n", i18n::format_integer(preview.count)}});
        memory::winui::label(ui, origin.x + 102, origin.y + 317, count, palette.text);
    }
}

}  // namespace

// Draws one range field, edits its text in the state, and returns the id of the edit field inside
// it for the label. It also completes the request to put the focus in the "to" field, which takes
// at least two passes: the first asks for the focus, and a later one, once the field has it,
// selects the text.
memory::UiId batch_range_box(std::string_view box_id, app::BatchDialog& state, memory::WidgetUi& ui, memory::Point origin) {
    const Rect rect = range_rect(origin, box_id);
    std::string& text = field_of(state, box_id);
    const std::string id = "batch-" + std::string(box_id);
    // The size is a number from 1 to 10 in both modes; only "from" and "to" change to letter
    // boxes. Testing it first keeps it out of the letters branch.
    if (box_id == "size") {
        choice::winui::spin_box(ui, rect, text, least_width, most_width, true, id);
    } else if (state.letters) {
        letter_box(ui, rect, text, id);
    } else {
        choice::winui::spin_box(ui, rect, text, 0, most_number, true, id);
    }
    const memory::UiId field = edit::winui::edit_box_id(
        ui, choice::winui::spin_parts(rect, widgets::mirror_span().has_value()).field);
    if (box_id != "to" || !state.focus_to) return field;
    if (!state.started) {
        memory::ui_memory::request_focus(ui, field);
    } else if (memory::ui_memory::has_focus(field)) {
        edit::select_all_text(ui.store(), field, text);
        // Cleared only once the selection is made, so the request survives passes in which the
        // field does not have the focus yet.
        state.focus_to = false;
    }
    return field;
}

// Draws one pass of the dialog and answers with a code for batch_window: 0 keeps it open, 1
// accepts, 2 closes it. The check comes from the caller and was made before the fields below could
// change the state.
std::uint8_t batch_body(app::BatchDialog& state, memory::WidgetUi& ui, memory::Point origin,
                        const app::BatchCheck& check) {
    // Lives to the end of the function, so everything drawn below falls under the same mirroring
    // across the dialog's width.
    widgets::MirrorScope mirror(origin.x, origin.x + batch_size.width);
    const theme::Palette& palette = theme::active_palette();
    help_lines(ui, origin);
    const Rect address = design_rect(origin, 59, 72, 464, 93);
    const auto address_field = edit::winui::edit_box_padded(ui, address, state.address, true, false);
    edit::winui::field_label(ui, address_field.id, origin.x + 11, origin.y + 86, "&Address", palette.text);
    // The address gets the focus in the first pass only, and gives way when the "to" field is to
    // have it; otherwise the two requests would compete.
    if (!state.started && !state.focus_to) memory::ui_memory::request_focus(ui, edit::winui::edit_box_id(ui, address));

    mode_radios(state, ui, origin);
    range_fields(state, ui, origin);
    sign_in_fields(state, ui, origin);
    preview_rows(ui, origin, app::batch_preview(check.addresses));
    no_files_reason(ui, origin, state, check);
    // Set after the address and the range fields, since both read it to recognise the first pass.
    // Setting it earlier would lose their focus requests.
    state.started = true;

    const bool any = !check.addresses.empty();
    const auto ok = buttons::winui::text_button(ui, design_rect(origin, 274, 354, 347, 375), "&OK",
                                                any ? ButtonKind::default_button : ButtonKind::disabled, false);
    // The disabled button explains itself with the same reason that no_files_reason shows.
    if (!any && !check.error.empty()) memory::hover_tip(ui, ok, i18n::tr(check.error));
    const bool cancel =
        buttons::winui::text_button(ui, design_rect(origin, 372, 354, 445, 375), "&Cancel", ButtonKind::normal, false)
            .clicked;
    const auto& input = ui.input();
    // Tested before the addresses, so the dialog can be closed while there is nothing to add, and
    // closing wins when OK is pressed in the same pass.
    if (cancel || memory::ui_input::escape_pressed(input)) return 2;
    // Enter must not accept an empty batch either; the disabled button alone would not stop the
    // key.
    if (!any) return 0;
    if (ok.clicked || memory::ui_input::plain_enter_pressed(input)) return 1;
    return 0;
}

dialogs::DialogStep<app::BatchResult> batch_window(dialogs::DialogOwner& owner, app::BatchDialog& state) {
    // The flag is taken and cleared in one step, so the window is brought forward once per
    // request. If the host has no window under this id yet, nothing is raised and the request is
    // spent.
    if (std::exchange(state.to_front, false)) {
        if (const auto window = owner.host.window_of("batch"))
            dialogs::bring_dialog_forward(owner.ui.store(), owner.host.native(*window), "batch", app::offscreen());
    }
    // The id has to match the "batch" used above to look up the window.
    const dialogs::DialogRequest request{.id = "batch",
                                         .title = "Batch download",
                                         .base_size = batch_size,
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = true,
                                         .fill = theme::active_palette().window,
                                         .guide = app::help::batch_topic};
    return dialogs::show_dialog<app::BatchResult>(
        owner, request, [&state](memory::WidgetUi& ui, memory::Point origin) -> dialogs::DialogStep<app::BatchResult> {
            const app::BatchCheck& check = app::batch_check(state);
            switch (batch_body(state, ui, origin, check)) {
                case 1:
                    // The result is built from the state after this pass's edits, while the code 1
                    // rests on the earlier check, so it can be empty. The dialog then stays open
                    // with what was typed.
                    if (auto result = app::batch_result(state)) return dialogs::Done<app::BatchResult>{std::move(*result)};
                    return dialogs::Open{};
                case 2: return dialogs::Closed{};
                default: return dialogs::Open{};
            }
        });
}

}  // namespace harvel::ui::batch
