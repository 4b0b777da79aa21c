// The busy spinner in the dialog rig.

#include "ui/media/spinner/tests/rig/spinner_rig.h"

#include <cstdio>

#include "i18n/tr.h"
#include "ui/media/spinner/busy_spinner.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs::rig {
namespace {

// The width is also the span of the mirror set up in show_spinner, so the two stay in step.
constexpr Extent spinner_dialog_size{320, 60};
constexpr float spinner_status_column = 12;  // the text column's left edge
constexpr float spinner_status_line = 34;    // the status text's line

// Packs the channels as red, green, blue from the high byte down: 0x12, 0x34 and 0x56 give
// 0x123456, which the %06x below prints as 123456. Any alpha is left out.
unsigned spinner_rgb(theme::Colour colour) {
    return unsigned{theme::red_of(colour)} << 16 | unsigned{theme::green_of(colour)} << 8 |
           theme::blue_of(colour);
}

// Where the spinner is drawn in the window, mirror included.
void report_spinner_place(memory::Point centre) {
    // Only the first frame's place and colours are written; a later change of theme or position is
    // not reported.
    static bool reported = false;
    if (reported) return;
    reported = true;
    const theme::Palette& palette = theme::active_palette();
    // On the error stream: the rig's own lines keep their order.
    std::fprintf(stderr, "spinner centre %g %g accent %06x ring %06x\n",
                 widgets::mirrored_point(centre.x), centre.y, spinner_rgb(palette.accent),
                 spinner_rgb(palette.table_line));
}

}  // namespace

std::optional<DialogStep<>> show_spinner(std::string_view kind, DialogOwner& owner) {
    // An empty result tells the caller that the kind is another one, which differs from a step
    // saying the dialog is still open.
    if (kind != spinner_kind) return std::nullopt;
    const DialogRequest request{.id = "video-spinner",
                                .title = "Video",
                                .base_size = spinner_dialog_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<
        std::monostate>(owner, request, [](memory::WidgetUi& ui, memory::Point origin) {
        // Must be in force before report_spinner_place runs, since that function mirrors the
        // centre itself. With the origin at 0 and a right-to-left layout, x = 30 is reported as
        // 290.
        const widgets::MirrorScope mirror(origin.x, origin.x + spinner_dialog_size.width);
        const float left = origin.x + spinner_status_column;
        const float line = origin.y + spinner_status_line;
        // Gives 12 + 18 = 30 across and 34 - 4 = 30 down from the origin. The ring then covers 24
        // to 36 across, and the text starts at 43.
        const memory::Point centre{left + media::spinner_column_offset, line - media::spinner_rise};
        report_spinner_place(centre);
        media::busy_spinner(ui, centre, media::spinner_radius);
        memory::winui::label(ui, left + media::spinner_text_offset, line,
                             i18n::tr("Looking the page up..."), theme::active_palette().text);
        // Checked after drawing, so the frame that closes the dialog is still a complete one.
        if (memory::ui_input::escape_pressed(ui.input())) return DialogStep<>{Closed{}};
        return DialogStep<>{Open{}};
    });
}

}  // namespace harvel::ui::dialogs::rig
