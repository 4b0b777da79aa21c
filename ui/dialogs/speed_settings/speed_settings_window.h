#pragma once
// "Speed Limiter settings" ("speed-settings"): the highest speed of one
// download as a sentence with its number box, the note on servers that
// break limited connections (a longer translation makes the window
// taller), the start-up switch, and the limit of all downloads together
// with its box and "Only while I'm using the computer", both enabled only
// while that limit is ticked. OK and Enter hand the values over.

#include "app/dialogs/speed_settings.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent speed_settings_size{453, 197};
inline constexpr float speed_note_pitch = 13;

// The height beyond the classic three lines of a note of `lines` lines.
float speed_note_extra(std::size_t lines);

DialogStep<app::SpeedSettings> speed_settings_window(DialogOwner& owner, app::SpeedSettingsDialog& dialog);
DialogStep<app::SpeedSettings> speed_settings_body(memory::WidgetUi& ui, app::SpeedSettingsDialog& dialog,
                                                   memory::Point origin);

}  // namespace harvel::ui::dialogs
