/*
 * Lays out the contents of the small editors and reports which of the two bottom buttons was
 * pressed. The bodies share one shape: mirroring is set up for the pane's width, the fields are
 * bound directly to the edit passed in, and the OK and Cancel pair comes last to give the answer.
 * Since the fields run first, a test that enables OK sees what was typed in the same frame.
 * Keeping or dropping the edit is left to the caller.
 */
#include "ui/options/sub_window_bodies.h"

#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/choice/number/number_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/memory/labels/label.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/scroll/multiline/multiline_edit.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::options {
namespace {

using dialogs::design_rect;

// A label ending at x 70 of the pane, cut when there is no room.
void field_label(memory::WidgetUi& ui, memory::Point origin, float baseline, std::string_view english) {
    // The label has 66 points, from 4 to 70, which leaves a gap of 8 before the fields that begin
    // at 78.
    memory::winui::right_label(ui, origin.x + 70, origin.y + baseline, i18n::tr(english),
                               theme::active_palette().text, origin.x + 4);
}

// The row's label is drawn separately, with its baseline 14 points below `top`: a field at 12 goes
// with a label at 26, one at 43 with 57. Move both together.
void text_row(memory::WidgetUi& ui, memory::Point origin, float top, std::string& text, bool password) {
    edit::winui::edit_box(ui, design_rect(origin, 78, top, 288, top + 23), text, true, false, password);
}

void paragraph_at(memory::WidgetUi& ui, memory::Point origin, float x, float y, float right, std::string_view text) {
    paragraphs::winui::paragraph(ui, origin.x + x, origin.y + y, text, theme::active_palette().text,
                                 origin.x + right, 14);
}

}  // namespace

PairAnswer login_body(memory::WidgetUi& ui, float width, app::options::LoginEdit& edit, memory::Point origin) {
    // The scope needs a name, so that it lasts until the body returns and covers the buttons too;
    // an unnamed temporary would end on this line.
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    field_label(ui, origin, 26, "Site/path:");
    field_label(ui, origin, 57, "User:");
    field_label(ui, origin, 88, "Password:");
    text_row(ui, origin, 12, edit.site, false);
    text_row(ui, origin, 43, edit.user, false);
    text_row(ui, origin, 74, edit.password, true);
    return ok_cancel(ui, origin.x, origin.y, 136, 117, app::options::login_ok_enabled(edit));
}

PairAnswer exception_body(memory::WidgetUi& ui, float width, app::options::ExceptionEdit& edit,
                          const model::Settings& working, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    field_label(ui, origin, 26, "Server:");
    edit::winui::edit_box(ui, design_rect(origin, 78, 12, 288, 35), edit.server, true, false, false);
    field_label(ui, origin, 57, "Connections:");
    // The count runs from 1 to a maximum worked out from the settings passed in, and the OK test
    // below is given the same settings.
    choice::winui::spin_box(ui, design_rect(origin, 78, 43, 138, 66), edit.connections, 1,
                            app::options::exception_maximum(working), true, "opt-exception-number");
    return ok_cancel(ui, origin.x, origin.y, 136, 85, app::options::exception_ok_enabled(edit, working));
}

PairAnswer addresses_body(memory::WidgetUi& ui, float width, app::options::AddressesEdit& edit, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    // The sample address is added outside the translated text, so it reads the same in every
    // language.
    paragraph_at(ui, origin, 14, 20, 406,
                 i18n::tr("One address per line; * stands for any text: ") + "www.example.com/private/*");
    multiline_field(ui, design_rect(origin, 14, 44, 406, 174), edit.text, "addresses", true);
    // OK is enabled whatever the text, so an empty list can be confirmed as well.
    return ok_cancel(ui, origin.x, origin.y, 252, 192, true);
}

PairAnswer keys_body(memory::WidgetUi& ui, float width, app::options::KeysEdit& edit, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    paragraph_at(ui, origin, 14, 22, 386,
                 i18n::tr("Hold Alt while clicking a link to let the browser download it instead of Harvel."));
    // The tick changes only the edit, and both of its states are acceptable, so OK needs no test.
    buttons::winui::check_box(ui, edit.capture_opened, origin.x + 14, origin.y + 70,
                              "Also take files the browser would open (PDF, music, video)", true);
    return ok_cancel(ui, origin.x, origin.y, 232, 127, true);
}

PairAnswer progress_body(memory::WidgetUi& ui, float width, app::options::ProgressEdit& edit, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    buttons::winui::check_box(ui, edit.show_progress, origin.x + 14, origin.y + 16,
                              "Show download progress dialog when a download starts", true);
    // Wraps between 14 and 386, the same span the Alt-click text uses.
    paragraph_at(ui, origin, 14, 58, 386,
                 i18n::tr("When it is off, downloads go on in the main window's list. Double-click one there to see "
                          "its progress."));
    return ok_cancel(ui, origin.x, origin.y, 232, 117, true);
}

}  // namespace harvel::ui::options
