/*
 * Draws the question as a column of text with Yes and No at the bottom and reduces what the user
 * did to one number per frame. existing_files_window opens the frame and passes
 * existing_files_body as its drawing callback; the body's 0 becomes Open, its 1 or 2 becomes Done,
 * and the outer function turns the step back into a number. The question is only read, so the
 * caller has to act on a nonzero answer itself. In the body a running y, moved down after each
 * block, places the next one, while the buttons stand at fixed offsets.
 */
#include "ui/dialogs/existing_files/existing_files_window.h"

#include <string>

#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "platform/desktop/file_icon_key.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/fileicons/draw_file_icon.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using widgets::ButtonKind;

constexpr float line_pitch = 18;
constexpr float text_right = 449;

}  // namespace

std::uint8_t existing_files_window(DialogOwner& owner, const app::ExistingFilesQuestion& question) {
    const DialogRequest request{.id = "existing-files",
                                .title = "Files already there",
                                .base_size = existing_files_size,
                                .minimize_button = false,
                                .on_top = true,
                                .take_focus = true,
                                .fill = theme::active_palette().window};
    const DialogStep<std::uint8_t> step =
        show_dialog<std::uint8_t>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) -> DialogStep<std::uint8_t> {
            const std::uint8_t answer = existing_files_body(ui, question, origin);
            if (answer == 0) return Open{};
            return Done<std::uint8_t>{answer};
        });
    // Done carries the body's 1 or 2. A window closed by its frame has no such value and counts as
    // 2, the same as No, so closing never takes over the files.
    if (const auto* done = std::get_if<Done<std::uint8_t>>(&step)) return done->value;
    return kind_of(step) == StepKind::closed ? 2 : 0;
}

std::uint8_t existing_files_body(memory::WidgetUi& ui, const app::ExistingFilesQuestion& question, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + existing_files_size.width);
    const auto& palette = theme::active_palette();
    float y = origin.y + 21;
    const std::size_t lines = paragraphs::winui::paragraph(
        ui, origin.x + 11, y, i18n::tr("Some of the torrent's files are already in this folder:"), palette.text,
        origin.x + text_right, line_pitch);
    // The paragraph returns how many lines it took, so a translation that wraps to two moves what
    // follows by 36 instead of 18.
    y += line_pitch * static_cast<float>(lines);

    fileicons::draw_file_icon(ui.painter(), platform::file_icon_key(question.path), origin.x + 11, y - 12, 16);
    // The isolated copy keeps the path in left-to-right order inside right-to-left text. Label and
    // tip share it; the icon key takes the raw path.
    const std::string path = i18n::isolate_ltr(question.path);
    const auto shown = memory::winui::single_line_label(ui, origin.x + 31, y, path, palette.text, origin.x + text_right);
    if (shown.changed) memory::full_text_tip(ui, shown.rect, "existing-files-path", "path", path);
    y += line_pitch;
    if (question.others > 0) {
        memory::winui::label(ui, origin.x + 11, y,
                             i18n::tr_n(question.others, "and {n} other file", "and {n} other files"), palette.text_muted);
        y += line_pitch;
    }
    // Widens the gap before the question from 18 to 24. With one-line texts and other files y runs
    // 21, 39, 57, 75 and then 81 here; without other files it is 63.
    y += 24 - line_pitch;
    const std::size_t asked = paragraphs::winui::paragraph(
        ui, origin.x + 11, y, i18n::tr("Use them for this torrent? What matches it is kept, the rest replaced."),
        palette.text, origin.x + text_right, line_pitch);
    y += line_pitch * static_cast<float>(asked);
    paragraphs::winui::paragraph(ui, origin.x + 11, y, i18n::tr("No goes back, to choose another folder."),
                                 palette.text_muted, origin.x + text_right, line_pitch);

    const bool yes = text_button(ui, design_rect(origin, 294, 172, 367, 193), "&Yes", ButtonKind::normal, false).clicked;
    const bool no = text_button(ui, design_rect(origin, 376, 172, 449, 193), "&No", ButtonKind::default_button, false).clicked;
    // Tested first, so a click on Yes wins over Escape or Enter in the same frame.
    if (yes) return 1;
    if (no || ui_input::escape_pressed(ui.input()) || ui_input::plain_enter_pressed(ui.input())) return 2;
    return 0;
}

}  // namespace harvel::ui::dialogs
