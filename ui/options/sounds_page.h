#pragma once
// The Sounds page of the Options window: a .wav file for each of the four
// events, each switched on or off in the list (choosing a file switches it
// on, Delete clears it, Space flips it), "Browse..." asking the desktop's
// file dialog by the id "sound-" and the row, and "Play" playing the
// working copy's file at once. Edits go to the working copy's `sounds`.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"
#include "ui/table/row_list.h"

namespace harvel::ui::options {

// The two buttons' left edges and widths from their captions' widths,
// relative to the page origin: Browse centred on x 142.5 and Play on 277.5
// while the captions are short, Play pushed right to stay 8 points after
// a wider Browse.
struct SoundButtons {
    float browse_left = 0;
    float browse_width = 0;
    float play_left = 0;
    float play_width = 0;
    bool operator==(const SoundButtons&) const = default;
};
SoundButtons sound_buttons(float browse_caption, float play_caption);

// Draws the page at the page origin (x, y) and edits `state.working.sounds`.
void sounds_page(memory::WidgetUi& ui, app::options::OptionsState& state, float x, float y);

}  // namespace harvel::ui::options
