/*
 * Asks whether to create a missing folder and keeps drawing while the creation runs.
 * create_folder_window sets the size and hands each frame to create_folder_body, which first
 * collects an answer, then draws, then decides the step. The running request in dialog.creating
 * and the last failure in dialog.error live in the caller's dialog, which must stay alive while
 * the window is shown. A failure leaves the window open so that Yes can try again.
 */
#include "ui/dialogs/file_info/create_folder_window.h"

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using widgets::ButtonKind;

// Keeps a text on one line that ends by 409, the right edge of the No button; when the label had
// to change the text, the whole of it goes into a tip.
void cut_line(memory::WidgetUi& ui, memory::Point origin, float y, const std::string& text, theme::Colour colour,
              std::string_view tip) {
    const auto shown = memory::winui::single_line_label(ui, origin.x + 11, origin.y + y, text, colour, origin.x + 409);
    if (shown.changed) memory::full_text_tip(ui, shown.rect, tip, "text", text);
}

constexpr std::string_view create_folder_id = "create-folder";

DialogStep<> create_folder_body(memory::WidgetUi& ui, app::CreateFolderDialog& dialog, const app::WakeFunction& wake,
                                float extra, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + create_folder_size.width);
    const theme::Palette& palette = theme::active_palette();
    const app::launch::FolderQuestion question{dialog.path};
    bool created = false;
    if (dialog.creating) {
        // The answer has two levels: nothing while the work runs, then an inner value that is
        // empty on success and holds the error text on failure.
        if (auto answer = dialog.creating->peek(question)) {
            // Emptying the slot ends the attempt; after a failure the test of dialog.creating
            // further down lets Yes start a new one.
            dialog.creating.reset();
            if (*answer) {
                dialog.error = i18n::format_named(i18n::tr("The folder could not be created: {error}"),
                                                  {{"error", **answer}});
            } else {
                created = true;
            }
        }
    }
    memory::winui::label(ui, origin.x + 11, origin.y + 21, i18n::tr("This folder does not exist:"), palette.text);
    cut_line(ui, origin, 39, dialog.path.string(), palette.text, "create-folder-path");
    memory::winui::label(ui, origin.x + 11, origin.y + 57, i18n::tr("Do you want to create it?"), palette.text);
    // The system's error is read whole: the window grows by its lines.
    const std::size_t lines =
        dialog.error ? paragraphs::winui::paragraph(ui, origin.x + 11, origin.y + 75, *dialog.error, palette.error,
                                                    origin.x + 409, paragraphs::extra_line_height)
                     : 0;
    paragraphs::remember_extra_lines(ui, create_folder_id, lines, 1);
    const bool yes = text_button(ui, design_rect(origin, 254, 94 + extra, 327, 115 + extra), "Yes",
                                 ButtonKind::default_button, true)
                         .clicked;
    const bool no =
        text_button(ui, design_rect(origin, 336, 94 + extra, 409, 115 + extra), "No", ButtonKind::normal, false).clicked;
    // No and Escape come before the result, so if one of them arrives in the frame that learns of
    // the success, the step is Closed and not Done.
    if (no || ui_input::escape_pressed(ui.input())) return Closed{};
    if (created) return Done<std::monostate>{};
    // One request at a time: while it runs, further clicks and Enter start nothing. An earlier
    // error stays in view until the next answer.
    if ((yes || ui_input::plain_enter_pressed(ui.input())) && !dialog.creating) {
        dialog.creating = app::launch::CreateFolderSlot::element_type::make_empty();
        app::launch::ask(dialog.creating, question, app::launch::forever, app::launch::AnswerClock::duration::zero(), wake,
                         app::launch::create_folder_work);
    }
    return Open{};
}

}  // namespace

DialogStep<> create_folder_window(DialogOwner& owner, app::CreateFolderDialog& dialog, const app::WakeFunction& wake) {
    // Read before the body runs, so the lines it records under the same id can change the height
    // only from the next call on. The same extra moves the buttons: 10 gives a height of 138 and
    // buttons from 104 to 125.
    const float extra = memory::ui_state::get_grow(create_folder_id);
    const DialogRequest request{.id = create_folder_id,
                                .title = "Create folder",
                                .base_size = {create_folder_size.width, create_folder_size.height + extra},
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return create_folder_body(ui, dialog, wake, extra, origin);
    });
}

}  // namespace harvel::ui::dialogs
