// The add-trackers window and its body.

#include "ui/dialogs/torrents/add_trackers_window.h"

#include <array>

#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/widget_ui.h"
#include "ui/options/option_widgets.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/edit/box/field_label.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

// Draws the add-trackers form anew each frame and reports whether it stays open, closes or hands
// over a list. add_trackers_window only supplies the dialog's frame and calls extra_trackers_body
// inside it. What must last between frames, the text, the last refusal and whether the focus was
// given, lives in the caller's form.
constexpr float trackers_right = 446;
constexpr float note_pitch = 14;

}  // namespace

DialogStep<TrackerList> add_trackers_window(DialogOwner& owner, app::AddTrackersForm& form) {
    const DialogRequest request{.id = "add-trackers",
                                .title = "Add trackers",
                                .base_size = add_trackers_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = true,
                                .fill = theme::active_palette().window,
                                .guide = app::help::torrent_files_topic};
    return show_dialog<TrackerList>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return extra_trackers_body(ui, form, origin);
    });
}

DialogStep<TrackerList> extra_trackers_body(memory::WidgetUi& ui, app::AddTrackersForm& form, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + add_trackers_size.width);
    const auto& palette = theme::active_palette();
    const float x = origin.x;
    const float y = origin.y;
    constexpr std::string_view heading_text = "&Trackers to add to {name}, one address a line:";
    // A '&' of the name is one, not a key's mark.
    const std::string heading = i18n::format_named(
        i18n::tr(heading_text), {{"name", memory::winui::escape_marks(i18n::isolate_ltr(form.name))}});

    // The box is 446 - 14 = 432 wide. With 14 free on both sides of the 460 wide body, its
    // mirrored start is 460 - 446 = 14 again.
    const float box_x = widgets::mirrored_span_start(x + 14, trackers_right - 14);
    const widgets::Rect box{box_x, y + 32, box_x + trackers_right - 14, y + 172};
    // Drawn before the caption above it, because the caption needs the box's id.
    const edit::EditResponse typed = options::multiline_field(ui, box, form.text, "add-trackers", true);
    // Asked for once only: a request in every frame would pull the focus back from the buttons.
    if (!form.focus_given) {
        memory::ui_memory::request_focus(ui, typed.id);
        form.focus_given = true;
    }
    edit::winui::field_caption(ui, typed.id, x + 14, y + 24, heading, heading_text, palette.text, true,
                               x + trackers_right);
    // Done before the paragraph is chosen, so the frame that takes the edit already shows the note
    // again.
    if (typed.changed) form.error.reset();
    if (form.error) {
        paragraphs::winui::paragraph(ui, x + 14, y + 190, *form.error, palette.error, x + trackers_right, note_pitch);
    } else {
        paragraphs::winui::paragraph(ui, x + 14, y + 190, i18n::tr("Kept with the torrent, after the trackers it has."),
                                     palette.text_muted, x + trackers_right, note_pitch);
    }

    constexpr std::array<buttons::winui::ButtonPlace, 2> buttons_at{{{288, 77}, {371, 77}}};
    const auto rects = buttons::winui::place_rects(buttons_at, x, y + 218, 21);
    const bool ok = buttons::winui::text_button(ui, rects[0], "&OK", widgets::ButtonKind::default_button, false).clicked;
    const bool cancel = buttons::winui::text_button(ui, rects[1], "&Cancel", widgets::ButtonKind::normal, false).clicked;
    // Looked at before OK, so closing never checks the text or leaves a new refusal in the form.
    if (cancel || memory::ui_input::escape_pressed(ui.input())) return Closed{};
    // Enter makes a line in the box: only the button accepts.
    if (!ok) return Open{};
    auto checked = app::check_tracker_lines(form.text);
    if (!checked) {
        // The paragraph of this frame is already drawn, so the refusal shows from the next frame
        // on. The text stays as typed, ready to be corrected.
        form.error = std::move(checked.error());
        return Open{};
    }
    return Done<TrackerList>{std::move(*checked)};
}

}  // namespace harvel::ui::dialogs
