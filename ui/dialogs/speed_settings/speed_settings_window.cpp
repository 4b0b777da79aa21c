// The speed limiter settings window and its body.

#include "ui/dialogs/speed_settings/speed_settings_window.h"

#include <algorithm>
#include <array>
#include <vector>

#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/number/number_box.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/sentence/sentence.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialogs {
namespace {

// Draws the speed limiter settings from the texts and switches kept in the dialog state, and turns
// them into settings only when OK or Enter accepts them. The controls edit that state in place, so
// unfinished input lasts from frame to frame. The body also measures the note and stores its extra
// height there. The window function reads that height before the body runs, so a note that changes
// its line count moves the rows at once but resizes the window a frame later.
constexpr std::size_t classic_note_lines = 3;

}  // namespace

float speed_note_extra(std::size_t lines) {
    // The lines are unsigned, so the maximum is taken before the subtraction: one line gives 3 - 3
    // = 0 instead of wrapping round to a huge height. Five lines give 2 * 13 = 26.
    return static_cast<float>(std::max(lines, classic_note_lines) - classic_note_lines) * speed_note_pitch;
}

DialogStep<app::SpeedSettings> speed_settings_window(DialogOwner& owner, app::SpeedSettingsDialog& dialog) {
    // The height is the one left by the last body pass: with a note of five lines it is 197 + 26 =
    // 223.
    const DialogRequest request{.id = "speed-settings",
                                .title = "Speed Limiter settings",
                                .base_size = {speed_settings_size.width, speed_settings_size.height + dialog.extra_height},
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<app::SpeedSettings>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return speed_settings_body(ui, dialog, origin);
    });
}

DialogStep<app::SpeedSettings> speed_settings_body(memory::WidgetUi& ui, app::SpeedSettingsDialog& dialog,
                                                   memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + speed_settings_size.width);
    const auto& palette = theme::active_palette();
    const float x = origin.x;
    const float y = origin.y;

    const std::vector<sentence::SentenceLine> slot{{true, x + 266, y + 21, x + 275, y + 7, 11, y + 21}};
    const std::vector<sentence::SentenceControl> kb{{"kb", 50, 23}};
    const auto fields = sentence::winui::sentence_b(ui, i18n::tr("Maximum download speed for one file {kb} KBytes/sec"),
                                                    slot, kb);
    // Without a place from the sentence there is nothing to index, and the number box is left out
    // for that frame.
    if (!fields.empty()) {
        // The sentence hands its places as seen, where the box goes.
        choice::winui::number_box(ui, fields[0], dialog.per_file_text,
                                  app::speed_box_least, app::speed_box_most, true);
    }
    const std::size_t lines = paragraphs::winui::paragraph(
        ui, x + 11, y + 47,
        i18n::tr("Note: Internet servers may break connection when the speed is too limited! Thus it's not\n"
                 "recommended to use Speed Limiter to download from servers that do not support\n"
                 "\"resume\" feature."),
        palette.text, x + 449, speed_note_pitch);
    // Everything below the note adds e to its y, so a new row there needs it too or a long note
    // would run into it.
    dialog.extra_height = speed_note_extra(lines);
    const float e = dialog.extra_height;

    buttons::winui::check_box(ui, dialog.limiter_on_startup, x + 11, y + 86 + e,
                              "&Always turn on Speed Limiter on Harvel startup", true);
    widgets::paint_separator(ui.painter(), x + 11, y + 108 + e, x + 11 + 431 - 1, y + 108 + e, palette.group_line);
    buttons::winui::check_box(ui, dialog.global_limit_on, x + 11, y + 121 + e, "&Limit all downloads together to", true,
                              x + 196);
    // Read after its check box has been handled, so a tick changed in this frame already enables
    // or greys the controls that depend on it.
    const bool global = dialog.global_limit_on;
    // Boxes and buttons go where they are seen: mirrored here.
    const float box_x = widgets::mirrored_span_start(x + 196, 60);
    choice::winui::number_box(ui, {box_x, y + 116 + e, box_x + 60, y + 139 + e}, dialog.global_text,
                              app::speed_box_least, app::speed_box_most, global);
    memory::winui::label(ui, x + 264, y + 131 + e, i18n::tr("KBytes/sec"), global ? palette.text : palette.text_disabled);
    buttons::winui::check_box(ui, dialog.global_only_active, x + 29, y + 143 + e, "Only &while I'm using the computer",
                              global);

    // The second button ends at 369 + 73 = 442, where the 431 wide separator that starts at 11
    // ends as well.
    constexpr std::array<buttons::winui::ButtonPlace, 2> buttons_at{{{285, 73}, {369, 73}}};
    const auto rects = buttons::winui::place_rects(buttons_at, x, y + 164 + e, 21);
    const bool ok = buttons::winui::text_button(ui, rects[0], "&OK", widgets::ButtonKind::default_button, false).clicked;
    const bool cancel = buttons::winui::text_button(ui, rects[1], "&Cancel", widgets::ButtonKind::normal, false).clicked;
    const auto& input = ui.input();
    // Tested before OK, so Escape wins over an Enter in the same frame and no settings are handed
    // over.
    if (cancel || memory::ui_input::escape_pressed(input)) return Closed{};
    if (ok || memory::ui_input::plain_enter_pressed(input)) {
        // The boxes still hold text at this point; this call makes the settings values from it.
        return Done<app::SpeedSettings>{app::speed_settings_of(dialog)};
    }
    return Open{};
}

}  // namespace harvel::ui::dialogs
