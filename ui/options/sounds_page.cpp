/*
 * Shows the events with their sound files and turns the list's keys, the two buttons and the file
 * picker's answer into changes of the working copy. The selection and the top row live in the
 * state between frames: they are lent to the list through a RowListState and copied back before
 * the buttons look at them. The order within a frame counts: the list, then the reaction to its
 * keys, then the buttons, then the picker's answer and playing.
 */
#include "ui/options/sounds_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/tr.h"
#include "platform/sound/event_sound.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/options_tables.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::options {
namespace {

using model::sound_events;

// Only the left edge is asked of the mirroring and the width is added to it, so the box keeps its
// size and its left edge stays the smaller x in either direction.
widgets::Rect seen(float x0, float y0, float x1, float y1) {
    const float left = widgets::mirrored_span_start(x0, x1 - x0);
    return {left, y0, left + (x1 - x0), y1};
}

// Each row has its own id, "sound-2" for row 2, so a file picked for one event cannot be taken as
// the answer for another.
std::string dialog_id(std::uint64_t row) { return "sound-" + std::to_string(row); }

float caption_width(memory::WidgetUi& ui, std::string_view english) {
    return memory::winui::body_text_width(ui, buttons::winui::split_button_caption(i18n::tr(english)).text);
}

// The list's frame, its head band with the two column titles and the
// separator between them; then the rows.
table::RowListOutput sounds_list(memory::WidgetUi& ui, app::options::OptionsState& state, float x, float y,
                                 table::RowListState& view) {
    const theme::Palette& palette = theme::active_palette();
    // The head and the rows lie one point inside this box, and the point between the head's end at
    // 137 and the rows' start at 138 is left free.
    widgets::paint_box(ui.painter(), seen(x + 33, y + 112, x + 399, y + 362), palette.list_frame);
    widgets::paint_box(ui.painter(), seen(x + 34, y + 113, x + 398, y + 137), palette.header);
    text_widgets::winui::elided_label(ui, x + 41, y + 129, i18n::tr("Event"), palette.text, x + 221,
                                      text_widgets::WidgetKey("sound-head", 0));
    // A span of no width goes through the same mirroring to find the separator's single x.
    const widgets::Rect line = seen(x + 224, y + 114, x + 224, y + 136);
    widgets::paint_separator(ui.painter(), line.x0, line.y0, line.x0, line.y1, palette.header_sep);
    text_widgets::winui::elided_label(ui, x + 231, y + 129, i18n::tr("Sound file"), palette.text, x + 395,
                                      text_widgets::WidgetKey("sound-head", 1));
    const table::RowListOutput out =
        dialog_tables::options::sounds_table(ui, seen(x + 34, y + 138, x + 398, y + 361), x, state.working.sounds, view);
    // Typed text goes to the list only while it has the focus. The call gets the view itself, and
    // this happens before sounds_page copies the view back to the state.
    if (out.focused) {
        table::winui::row_list_typed(ui, view, "sounds", sound_events,
                                     [](std::uint64_t row) { return dialog_tables::options::sound_event_name(row); });
    }
    return out;
}

}  // namespace

SoundButtons sound_buttons(float browse_caption, float play_caption) {
    // 212 is the room from the left limit of 21 to 233, so Browse at its widest still ends 8
    // points before 241, where a short Play begins.
    const float bw = std::clamp(browse_caption, 73.0f, 212.0f);
    // A wider Browse grows evenly to both sides of its centre: 173 wide gives 106 - 50 = 56, so it
    // runs from 56 to 229. The limits keep it between 21 and 233.
    const float browse_left = std::max(21.0f, std::min(std::floor(106 + (73 - bw) / 2), 233 - bw));
    const float play_room = std::max(73.0f, 404 - (browse_left + bw + 8));
    const float pw = std::clamp(play_caption, 73.0f, play_room);
    // Play is centred too, but never begins less than 8 points after Browse. With Browse from 56
    // to 229 and a Play 100 wide, centring gives 227 and the gap needs 237, so 237 wins.
    const float play_left = std::max(browse_left + bw + 8, std::min(std::floor(241 + (73 - pw) / 2), 404 - pw));
    return {browse_left, bw, play_left, pw};
}

void sounds_page(memory::WidgetUi& ui, app::options::OptionsState& state, float x, float y) {
    auto& sounds = state.working.sounds;
    page_heading(ui, x, y, icons::DrawnIcon::page_sounds, "Sound settings", true, 304, 61, 406);
    group_box(ui, x, y, 25, 102, 383, 299, "Select sounds for Harvel events");

    // Only the selection and the top row outlive the frame; the view's other fields start afresh
    // each time.
    table::RowListState view{.selected = state.sounds_selected, .label = {}, .top = state.sounds_top,
                             .wheel_rest = 0, .reveal = false};
    const table::RowListOutput out = sounds_list(ui, state, x, y, view);
    state.sounds_selected = view.selected;
    state.sounds_top = view.top;
    // Space flips the row's switch, Delete clears its file and switches it off.
    dialog_tables::options::sounds_reaction(sounds, out);
    // Enter on a row is the list's: the window's OK never sees it.
    if (out.enter_pressed) {
        // Taking the key from the input leaves out.enter_pressed as it was, and that is read again
        // below to open the picker.
        const std::array<host::Key, 1> enter{host::Key::Enter};
        memory::ui_input::take_keys_in(ui.input(), enter);
    }

    // The range test guards the indexing of sounds below. Without a valid selection `row` is a
    // mere placeholder of 0.
    const bool any_selected = view.selected && *view.selected < sound_events;
    const std::uint64_t row = any_selected ? *view.selected : 0;
    const SoundButtons place = sound_buttons(caption_width(ui, "&Browse..."), caption_width(ui, "&Play"));
    const auto kind = [](bool enabled) { return enabled ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled; };
    const bool browse =
        buttons::winui::text_button(ui, seen(x + place.browse_left, y + 371, x + place.browse_left + place.browse_width,
                                             y + 392),
                                    "&Browse...", kind(any_selected), false)
            .clicked;
    // Read after sounds_reaction, so Play is greyed in the very frame in which Delete clears the
    // file.
    const bool playable = any_selected && !std::get<1>(sounds[row]).empty();
    const bool play =
        buttons::winui::text_button(ui, seen(x + place.play_left, y + 371, x + place.play_left + place.play_width,
                                             y + 392),
                                    "&Play", kind(playable), false)
            .clicked;
    // The return comes after the buttons are drawn, so they stay in place, greyed, when no row is
    // selected.
    if (!any_selected) return;

    // An empty optional never equals `row`, so without a double click or Enter only the button
    // opens the picker.
    const std::optional<std::uint64_t> activated = out.double_clicked ? out.double_clicked : out.enter_pressed;
    if (browse || activated == row) {
        const std::string id = dialog_id(row);
        if (auto request = pickers::request_for(id, pickers::RecipeFill{})) pickers::winui::pick(ui, id, std::move(*request));
    }
    if (const auto chosen = pickers::winui::pick_answer(ui, dialog_id(row))) {
        sounds[row] = {true, chosen->string()};
    }
    // The file is read after the picker's answer is stored, so a replacement chosen in this frame
    // is the one played.
    if (play && playable) platform::play_event_sound(std::get<1>(sounds[row]));
}

}  // namespace harvel::ui::options
