/*
 * Draws the category editor and the delete question, and builds the text that asks about restoring
 * the built-in categories. Each window function makes a request and hands show_dialog a body,
 * which draws its controls afresh every frame and returns Open until the user ends it. What the
 * user types or picks goes straight into the caller's CategoryEditor or CategoryDeletion, so that
 * object has to live as long as the window stays open. Closed means the user backed out. Done
 * carries the accepted edit or choice, and the caller is the one to act on it.
 */
#include "ui/dialogs/categories/category_windows.h"

#include <algorithm>

#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "model/categories/category_names.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using widgets::ButtonKind;

// The same key is used to start the folder pick and to collect its answer, so the two calls must
// not drift apart.
constexpr std::string_view folder_pick = "category-folder";
// Names the window and also the remembered extra height, which the window function reads and the
// body writes.
constexpr std::string_view delete_id = "delete-category";

// Draws one line in the column of the edit boxes, from x 98 to x 408. When the label reports that
// it had to change the text to fit, hovering shows the full text; `tip` keys that tip, so two
// lines in one window need different ones.
void cut_line(memory::WidgetUi& ui, memory::Point origin, float y, std::string_view text, theme::Colour colour,
              std::string_view tip) {
    const auto shown = memory::winui::single_line_label(ui, origin.x + 98, origin.y + y, text, colour, origin.x + 408);
    if (shown.changed) memory::full_text_tip(ui, shown.rect, tip, "text", text);
}

}  // namespace

DialogStep<model::AcceptedCategory> category_editor_window(DialogOwner& owner, model::CategoryEditor& editor,
                                                           std::span<const std::string> labels) {
    // The category's own label as it stands now. The clash check receives it so that leaving the
    // name alone does not count as a clash with itself. A new category has no kind yet and gets an
    // empty string.
    const std::string current =
        editor.kind ? model::category_label(model::Category{*editor.kind, editor.id}) : std::string();
    const DialogRequest request{.id = "category-edit",
                                .title = editor.kind ? "Category properties" : "Add category",
                                .base_size = category_editor_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<model::AcceptedCategory>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return category_editor_body(ui, editor, labels, current, origin);
    });
}

DialogStep<model::AcceptedCategory> category_editor_body(memory::WidgetUi& ui, model::CategoryEditor& editor,
                                                         std::span<const std::string> labels,
                                                         std::string_view current, memory::Point origin) {
    // All coordinates below are written for a left-to-right layout. The scope must exist before
    // the first control and last to the end of the body, as it governs how they are mirrored
    // across the window's width.
    widgets::MirrorScope mirror(origin.x, origin.x + category_editor_size.width);
    const theme::Palette& palette = theme::active_palette();
    // A locked category has its name and type boxes disabled and skips the name checks; its folder
    // can still be changed.
    const bool locked = model::category_locked(editor);
    // Each field's label, drawn after it, ends before its box.
    const auto caption = [&](memory::UiId field, float y, std::string_view english, bool enabled) {
        // The label takes the id of its box, which is known once the box is drawn. That is why
        // each caption call follows its box.
        edit::winui::right_field_label(ui, field, origin.x + 91, origin.y + y, english, palette.text, enabled,
                                       origin.x + 6);
    };
    const auto name = edit::winui::edit_box_padded(ui, design_rect(origin, 98, 12, 408, 35), editor.name, !locked, false);
    caption(name.id, 26, "&Name:", !locked);
    // Focus is asked for once per editor. Without the flag the name box would take the focus back
    // every frame and the user could not reach another field. A locked name box is disabled, so it
    // is not focused.
    if (!editor.focused && !locked) {
        memory::ui_memory::request_focus(ui, name.id);
        editor.focused = true;
    }
    const auto types =
        edit::winui::edit_box_padded(ui, design_rect(origin, 98, 43, 408, 66), editor.types, !locked, false);
    caption(types.id, 57, "File &types:", !locked);
    cut_line(ui, origin, 80, i18n::tr("Extensions separated by spaces, for example MP4 MKV R0*"), palette.text_disabled,
             "category-types-hint");
    // The button follows the width of its translated caption, measured without the access key
    // mark, plus 16, kept within 73 to 160. A caption 50 wide gives 66, raised to 73: the button
    // then spans 335 to 408 and the folder box ends 8 before it, at 327.
    const float browse_width = std::clamp(
        memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr("&Browse...")).text) + 16, 73.0F,
        160.0F);
    const bool browse = text_button(ui, design_rect(origin, 408 - browse_width, 99, 408, 120), "&Browse...",
                                    ButtonKind::normal, false)
                            .clicked;
    const auto folder = edit::winui::edit_box_padded(ui, design_rect(origin, 98, 98, 408 - browse_width - 8, 121),
                                                     editor.folder, true, false);
    caption(folder.id, 112, "&Folder:", true);
    if (browse) {
        // The picker is given the folder typed so far, without surrounding blanks. If no request
        // can be made for it, the click does nothing.
        pickers::RecipeFill fill;
        fill.folder = std::string(i18n::trim_blanks(editor.folder));
        if (auto request = pickers::request_for(folder_pick, fill)) pickers::winui::pick(ui, folder_pick, *request);
    }
    // Asked on every frame, not just after a click, since the answer may come long after the
    // button was pressed. The box is already drawn by now, so the chosen folder appears in it on
    // the next frame.
    if (auto chosen = pickers::winui::pick_answer(ui, folder_pick)) editor.folder = chosen->string();

    // Blanks around the name do not count, so a name of spaces alone is treated as empty and "
    // Music " is compared as "Music".
    const std::string_view typed = i18n::trim_blanks(editor.name);
    const bool taken = !locked && model::category_name_taken(typed, labels, current);
    if (taken) cut_line(ui, origin, 142, i18n::tr("There is already a category with this name"), palette.error,
                        "category-taken");
    const bool acceptable = locked || (!taken && !typed.empty());
    const auto ok = text_button(ui, design_rect(origin, 254, 164, 327, 185), "&OK",
                                acceptable ? ButtonKind::default_button : ButtonKind::disabled, false);
    // The tip explains a disabled OK when the name is empty. For a name already taken, the red
    // line above the buttons does so.
    memory::tr_hover(ui, ok, !locked && typed.empty(), "Type the category's name");
    const bool cancel =
        text_button(ui, design_rect(origin, 335, 164, 408, 185), "&Cancel", ButtonKind::normal, false).clicked;
    // Backing out is tested before the name is judged, so Cancel and Escape work with an empty or
    // taken name too. The next test then keeps Enter from accepting what the disabled OK would
    // refuse.
    if (cancel || ui_input::escape_pressed(ui.input())) return Closed{};
    if (!acceptable) return Open{};
    if (ok.clicked || ui_input::plain_enter_pressed(ui.input())) {
        return Done<model::AcceptedCategory>{model::accept_category(editor)};
    }
    return Open{};
}

DialogStep<bool> delete_category_window(DialogOwner& owner, app::CategoryDeletion& deletion) {
    // Read before the body has measured the question, so a question that grows past two lines
    // enlarges the window on a later frame. The body gets the same value, which keeps its controls
    // in step with the height requested here.
    const float extra = memory::ui_state::get_grow(delete_id);
    const DialogRequest request{.id = delete_id,
                                .title = "Delete category",
                                .base_size = {delete_category_width, delete_category_height + extra},
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<bool>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return delete_category_body(ui, deletion, extra, origin);
    });
}

DialogStep<bool> delete_category_body(memory::WidgetUi& ui, app::CategoryDeletion& deletion, float extra,
                                      memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + delete_category_width);
    // The label is isolated so that a name in a right-to-left script does not reorder the quotes
    // and words around it.
    const std::string question =
        i18n::format_named(i18n::tr("Delete the category \"{category}\"? Its files stay where they are."),
                           {{"category", i18n::isolate_auto(model::category_label(deletion.category))}});
    const std::size_t lines = paragraphs::winui::paragraph(ui, origin.x + 11, origin.y + 22, question,
                                                           theme::active_palette().text, origin.x + 489, 13);
    // Lines beyond the second are remembered as extra height. Everything under the question is
    // shifted by `extra`: with 13, the first choice moves from 52 to 65 and the buttons from 118
    // to 131.
    paragraphs::remember_extra_lines(ui, delete_id, lines, 2);
    // Both choices are drawn from the one flag, so picking one clears the other without further
    // work.
    if (buttons::winui::radio_button(ui, !deletion.remove_downloads, origin.x + 14, origin.y + 52 + extra,
                                     "&Move its downloads to General", true)
            .clicked) {
        deletion.remove_downloads = false;
    }
    if (buttons::winui::radio_button(ui, deletion.remove_downloads, origin.x + 14, origin.y + 75 + extra,
                                     "&Remove its downloads from the list (running ones move to General)", true)
            .clicked) {
        deletion.remove_downloads = true;
    }
    const auto width_of = [&](std::string_view english) {
        return std::clamp(memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(english)).text) + 16,
                          73.0F, 140.0F);
    };
    const float cancel_width = width_of("&Cancel");
    const float delete_width = width_of("&Delete");
    // The buttons are laid out from the right edge leftwards. With both at the least width of 73,
    // Cancel spans 415 to 488 and Delete 334 to 407, leaving a gap of 8.
    const float cancel_x = 488 - cancel_width;
    const float delete_x = cancel_x - 8 - delete_width;
    const bool remove = text_button(ui, design_rect(origin, delete_x, 118 + extra, delete_x + delete_width, 139 + extra),
                                    "&Delete", ButtonKind::default_button, true)
                            .clicked;
    const bool cancel = text_button(ui, design_rect(origin, cancel_x, 118 + extra, 488, 139 + extra), "&Cancel",
                                    ButtonKind::normal, false)
                            .clicked;
    if (cancel || ui_input::escape_pressed(ui.input())) return Closed{};
    // The value says what becomes of the downloads, not whether to delete: Done with false still
    // means the category goes. Callers must test the step's kind before its value.
    if (remove || ui_input::plain_enter_pressed(ui.input())) return Done<bool>{deletion.remove_downloads};
    return Open{};
}

std::string restore_categories_message() {
    // The order here is the order of the names in the question.
    constexpr model::CategoryKind restored[] = {model::CategoryKind::Compressed, model::CategoryKind::Documents,
                                                model::CategoryKind::Music, model::CategoryKind::Programs,
                                                model::CategoryKind::Video};
    std::string names;
    for (const model::CategoryKind kind : restored) {
        if (!names.empty()) names += ", ";
        names += model::Category{kind, 0}.display_name();
    }
    // The joined names are isolated as one run, so the commas between them stay with the list in a
    // sentence of the other direction.
    return i18n::format_named(i18n::tr("Bring back {names} as they were shipped: their names, file types and folders? "
                                       "Your own categories, General and Torrents stay as they are. Downloads already "
                                       "moved to General stay there."),
                              {{"names", i18n::isolate_auto(names)}});
}

DialogStep<> restore_categories_question(DialogOwner& owner) {
    return confirm_window(owner, {.question = restore_categories_message(), .title = "Restore the built-in categories"});
}

}  // namespace harvel::ui::dialogs
