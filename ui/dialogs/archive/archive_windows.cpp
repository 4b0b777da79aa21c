// The password prompt (its line, the masked box that takes the focus once
// per wait, Extract and Cancel) and the 7-Zip notice (two paragraphs,
// "Get 7-Zip" and OK), with the steps that hand their answers over.

#include "ui/dialogs/archive/archive_windows.h"

#include <utility>

#include "app/core/app.h"
#include "app/extract/extractors.h"
#include "app/launch/spawn.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ui/buttons/push/button_row.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

using buttons::winui::RowButton;
using widgets::ButtonKind;

// Right edges of the texts, boxes and button rows, counted from the dialog's origin.
constexpr float prompt_right = 369;
constexpr float notice_right = 389;
constexpr float notice_pitch = 14;

// The prompt's English text, whose letter reaches the password box.
std::string_view prompt_text(const app::extractq::PasswordWait& wait) {
    // This text serves twice: as the key for the translation, and in English for the caption's
    // access letter, so both wordings keep their '&' before "password".
    return wait.wrong ? "Wrong &password for {name}. Type it again:" : "{name} is protected by a &password:";
}

// The prompt translated and filled in, a '&' of the name kept as one.
std::string prompt_line(const app::extractq::PasswordWait& wait) {
    // The name is isolated so that its writing direction doesn't disturb the sentence around it,
    // and its marks are escaped before it is filled in, because the finished line is read for '&'
    // marks.
    const std::string name = i18n::isolate_auto(app::extractq::archive_name(wait.archive.job.archive));
    return i18n::format_named(i18n::tr(prompt_text(wait)), {{"name", memory::winui::escape_marks(name)}});
}

}  // namespace

// Draws one frame of the prompt and gives Closed for Cancel or Escape, Done with the password for
// Extract or Enter, and otherwise Open. The typed text is kept in the wait between frames.
DialogStep<std::string> password_body(memory::WidgetUi& ui, app::extractq::PasswordWait& wait, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + archive_password_size.width);
    const auto& palette = theme::active_palette();
    const memory::Rect box{origin.x + 11, origin.y + 31, origin.x + prompt_right, origin.y + 54};
    // The id is worked out from the box's rectangle, so the focus can be asked for before the box
    // is drawn. The flag belongs to the wait, so a new wait gets the focus again.
    if (!wait.focus_given) {
        memory::ui_memory::request_focus(ui, edit::winui::edit_box_id(ui, box));
        wait.focus_given = true;
    }
    const auto field = edit::winui::edit_box_named(ui, box, wait.text, true, true, i18n::tr("Archive password"));
    // The prompt's letter reaches the box, whose name stays its own.
    edit::winui::field_caption(ui, field.id, origin.x + 11, origin.y + 21, prompt_line(wait), prompt_text(wait),
                               wait.wrong ? palette.error : palette.text, true, origin.x + prompt_right);
    memory::ui_access::edit_name(ui, field.id, i18n::tr("Archive password"));
    // Read after the box has taken this frame's typing. An empty password can't be sent: Extract
    // is disabled, and the test below also stops Enter.
    const bool typed = !wait.text.empty();
    const std::vector<RowButton> row{{"&Extract", typed ? ButtonKind::default_button : ButtonKind::disabled},
                                     {"&Cancel", ButtonKind::normal}};
    // The results come in the order of `row`: 0 is Extract, 1 is Cancel. Reordering the buttons
    // means changing the numbers below.
    const auto pressed = buttons::winui::button_row(ui, row, origin.x, origin.y + 80, 0, prompt_right);
    const auto& input = ui.input();
    // Tested before Extract, so a cancel wins when both come in one frame.
    if (pressed[1].clicked || memory::ui_input::escape_pressed(input)) return Closed{};
    if (typed && (pressed[0].clicked || memory::ui_input::plain_enter_pressed(input)))
        return Done<std::string>{std::exchange(wait.text, {})};
    return Open{};
}

// Shows the prompt and sorts its end into Submitted, Cancelled or Closed.
PasswordOutcome archive_password_window(DialogOwner& owner, app::extractq::PasswordWait& wait) {
    const DialogRequest request{.id = "archive-password",
                                .title = "Archive password",
                                .base_size = archive_password_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = true,
                                .fill = theme::active_palette().window,
                                .guide = app::help::archives_topic};
    // A closed step can come from the prompt's own Cancel or Escape, or from the window frame. The
    // step alone doesn't tell which, so the body notes here when it was the one.
    bool cancelled = false;
    auto step = show_dialog<std::string>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        auto body = password_body(ui, wait, origin);
        cancelled = kind_of(body) == StepKind::closed;
        return body;
    });
    using Kind = PasswordOutcome::Kind;
    if (auto* done = std::get_if<Done<std::string>>(&step)) return {Kind::Submitted, std::move(done->value)};
    if (kind_of(step) == StepKind::closed) return {cancelled ? Kind::Cancelled : Kind::Closed, {}};
    // Still open: the default outcome, which show_archive_password takes as Pending.
    return {};
}

// Draws the notice and returns true once it should go away. Getting 7-Zip alone doesn't dismiss
// it, so the install advice can still be read after the page is opened.
bool needs_7zip_body(memory::WidgetUi& ui, std::string_view archive, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + needs_7zip_size.width);
    const auto& palette = theme::active_palette();
    paragraphs::winui::paragraph(
        ui, origin.x + 11, origin.y + 21,
        i18n::format_named(
            i18n::tr("{name} is a 7z or RAR archive. Harvel extracts those with 7-Zip, which isn't installed."),
            {{"name", i18n::isolate_auto(archive)}}),
        palette.text, origin.x + notice_right, notice_pitch);
    paragraphs::winui::paragraph(ui, origin.x + 11, origin.y + 56,
                                 i18n::tr("Install 7-Zip (free), then right-click the download and choose Extract."),
                                 palette.text_muted, origin.x + notice_right, notice_pitch);
    const std::vector<RowButton> row{{"&Get 7-Zip", ButtonKind::normal}, {"&OK", ButtonKind::default_button}};
    const auto pressed = buttons::winui::button_row(ui, row, origin.x, origin.y + 86, 0, notice_right);
    if (pressed[0].clicked) app::launch::spawn_job(app::extractq::seven_zip_page);
    const auto& input = ui.input();
    // Enter can also press a focused "Get 7-Zip"; then it must not count as OK too, or the notice
    // would vanish with the same key.
    return pressed[1].clicked || memory::ui_input::escape_pressed(input) ||
           (!pressed[0].clicked && memory::ui_input::plain_enter_pressed(input));
}

// True when the notice was answered or its window closed; the caller treats both alike.
bool needs_7zip_note(DialogOwner& owner, std::string_view archive) {
    const DialogRequest request{.id = "needs-7zip",
                                .title = "7-Zip needed",
                                .base_size = needs_7zip_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window,
                                .guide = app::help::archives_topic};
    const auto step = show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return needs_7zip_body(ui, archive, origin) ? DialogStep<>{Done<std::monostate>{}} : DialogStep<>{Open{}};
    });
    return kind_of(step) != StepKind::open;
}

// Called each frame; does nothing while no job waits for a password. The queue is answered once,
// in the frame in which the prompt ends.
void show_archive_password(app::App& app, DialogOwner& owner) {
    auto& queue = app.extract_queue;
    if (!queue.password_wait) return;
    PasswordOutcome outcome = archive_password_window(owner, *queue.password_wait);
    // No answer yet, so the wait stays as it is for the next frame.
    if (outcome.kind == PasswordOutcome::Kind::Pending) return;
    // Stays empty for both Cancelled and Closed, so the queue gets the same answer for either. The
    // submitted password is moved out of the outcome, which has its own string and doesn't depend
    // on the wait.
    std::optional<std::string> password;
    if (outcome.kind == PasswordOutcome::Kind::Submitted) password = std::move(outcome.password);
    app::extractq::answer_password(queue, std::move(password));
    // The next job starts, and the window is gone, next frame.
    app.ctx->request_repaint();
}

// Draws the notice each frame for as long as the queue holds one.
void show_needs_7zip(app::App& app, DialogOwner& owner) {
    auto& queue = app.extract_queue;
    if (!queue.seven_zip_notice) return;
    if (!needs_7zip_note(owner, *queue.seven_zip_notice)) return;
    // Cleared only after the drawing is over, because the notice's text was passed on as a view.
    // Left set, it would bring the window back in the next frame.
    queue.seven_zip_notice.reset();
    // Asks for another frame, since without new input the closed window might stay on screen.
    app.ctx->request_repaint();
}

}  // namespace harvel::ui::dialogs
