/*
 * Draws the file types page once per call and writes edits into the OptionsState it is given. The
 * two lists are edited in place in state.working, and their default buttons overwrite them with
 * the built-in texts. The address button puts a window in state.sub_window. The minimum size
 * differs: it stays as text in state.minimum_size_text, so that a half-typed or wrong number can
 * be shown and marked.
 */
#include "ui/options/file_types_page.h"

#include <algorithm>

#include "app/options/sub_windows.h"
#include "i18n/tr.h"
#include "model/settings/default_texts.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/number/number_text.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/options/page_parts.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;

// In KB. The range is also written out in the header's comment, so change both together.
inline constexpr std::uint64_t largest_minimum_kb = 10'000'000;

// Takes left, right and top as offsets from origin, fixes the height at 21, and reports the click.
// The caller does the resetting.
bool default_button(memory::WidgetUi& ui, memory::Point origin, float left, float right, float top,
                    std::string_view caption) {
    return text_button(ui, design_rect(origin, left, top, right, top + 21), caption, ButtonKind::normal, false)
        .clicked;
}

void types_rows(memory::WidgetUi& ui, model::Settings& working, memory::Point origin) {
    const theme::Colour text = theme::active_palette().text;
    // The field comes before its label, although the label stands above it, because the label
    // needs the field's id.
    const auto types = multiline_field(ui, design_rect(origin, 22, 110, 402, 169), working.auto_types, "auto-types", true);
    edit::winui::field_label(ui, types.id, origin.x + 21, origin.y + 103,
                             "&Automatically start downloading the following file types:", text);
    const float width = caption_button_width(ui, "&Default", 200);
    // Replaces the whole list, including what the user typed. The field was already handled in
    // this frame, so it gets the built-in text on the next one.
    if (default_button(ui, origin, 389 - width, 389, 175, "&Default")) working.auto_types = model::default_auto_types;
}

void sites_rows(memory::WidgetUi& ui, model::Settings& working, memory::Point origin) {
    const theme::Colour text = theme::active_palette().text;
    const auto sites =
        multiline_field(ui, design_rect(origin, 22, 229, 402, 278), working.excluded_sites, "excluded-sites", true);
    edit::winui::field_label(ui, sites.id, origin.x + 21, origin.y + 222,
                             "Don't start downloading automatically from the following &sites:", text);
    const std::string note = i18n::tr("(separate names by spaces)");
    memory::winui::label(ui, origin.x + 21, origin.y + 293, note, text);
    const float width = caption_button_width(ui, "De&fault", 200);
    // The button starts at 316 unless the note needs the room. A note 260 wide would allow 289, so
    // 316 wins; one 320 wide moves the button to 349, 8 past the note.
    const float left = std::max(316.0F, 21 + memory::winui::body_text_width(ui, note) + 8);
    if (default_button(ui, origin, left, left + width, 284, "De&fault")) working.excluded_sites = model::default_excluded_sites;
}

void addresses_row(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    memory::winui::label(ui, origin.x + 21, origin.y + 327,
                         i18n::tr("Don't start downloading automatically from the following addresses:"),
                         theme::active_palette().text);
    // Capped at 367, so the button starting at 22 ends at 389 at the latest, where the default
    // button above also ends.
    const float width = std::min(caption_button_width(ui, "Edit &list ...", 260), 389.0F - 22);
    if (text_button(ui, design_rect(origin, 22, 334, 22 + width, 355), "Edit &list ...", ButtonKind::normal, false)
            .clicked)
        state.sub_window = opt::open_addresses(state.working);
}

void minimum_row(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    // Flagged, never changed: the text is read only on OK.
    const widgets::Rect box = design_rect(origin, 316, 370, 389, 391);
    widgets::paint_field(ui.painter(), box, widgets::FieldState::normal);
    const auto edited = edit::winui::edit_box_bare(ui, box, state.minimum_size_text, true);
    // Checked after the edit box has run, so the mark follows a key typed in this very frame. The
    // background had to be painted before the text, and the frames go over both.
    if (!choice::winui::valid_number(state.minimum_size_text, 0, largest_minimum_kb))
        widgets::paint_error_frame(ui.painter(), box);
    if (edited.focused) widgets::paint_field_focus(ui.painter(), box);
    edit::winui::field_label(ui, edited.id, origin.x + 21, origin.y + 383,
                             "Don't take files s&maller than (KB, 0 = any size):", theme::active_palette().text, true,
                             origin.x + 316);
}

}  // namespace

void file_types_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_file_types, "Downloaded file types", true, 254, 63, 407);
    types_rows(ui, state.working, origin);
    sites_rows(ui, state.working, origin);
    addresses_row(ui, state, origin);
    minimum_row(ui, state, origin);
}

}  // namespace harvel::ui::options
