#pragma once
// The turn-off countdown ("turn-off", "Harvel"): "The download queue is
// done." and the seconds left before the computer is shut down, put to
// sleep or hibernated, with "Turn off now" and "Cancel" (the default).
// Done turns the computer off; Cancel, Escape, Enter and closing call it
// off. Its owner asks for a frame every 250 ms so that the count moves
// without input.

#include <chrono>
#include <string>

#include "app/queues/queue_records.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent turn_off_size{374, 100};
inline constexpr std::chrono::milliseconds turn_off_repaint{250};

// The kind's sentence, translated, with {n} still in it.
std::string turn_off_template(model::TurnOff action);

DialogStep<> turn_off_window(DialogOwner& owner, const app::TurnOffCountdown& countdown,
                             std::chrono::steady_clock::time_point now);
DialogStep<> turn_off_body(memory::WidgetUi& ui, float width, std::string_view message_template,
                           std::chrono::nanoseconds remaining, memory::Point origin);

}  // namespace harvel::ui::dialogs
