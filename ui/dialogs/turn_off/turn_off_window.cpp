// The turn-off countdown window and its body.

#include "ui/dialogs/turn_off/turn_off_window.h"

#include <array>

#include "app/dialogs/completion_outcomes.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

constexpr std::array<buttons::winui::ButtonPlace, 2> classic_buttons{{{94, 90}, {194, 73}}};
constexpr std::array<std::string_view, 2> button_captions{"&Turn off now", "&Cancel"};

}  // namespace

// The switch has no default: a value outside the three kinds falls to the last return and gets the
// shut-down sentence. {n} is left standing because the body fills it in once it has the count.
std::string turn_off_template(model::TurnOff action) {
    switch (action) {
    case model::TurnOff::ShutDown: return i18n::tr("The computer will shut down in {n} seconds.");
    case model::TurnOff::Sleep: return i18n::tr("The computer will go to sleep in {n} seconds.");
    case model::TurnOff::Hibernate: return i18n::tr("The computer will hibernate in {n} seconds.");
    }
    return i18n::tr("The computer will shut down in {n} seconds.");
}

DialogStep<> turn_off_window(DialogOwner& owner, const app::TurnOffCountdown& countdown,
                             std::chrono::steady_clock::time_point now) {
    // A frame drawn after the deadline gets zero, not a negative time: 100 ms late gives 0 ns
    // here, and the body answers zero with Done.
    const auto remaining = std::max(std::chrono::nanoseconds(countdown.deadline - now), std::chrono::nanoseconds::zero());
    const std::string message = turn_off_template(countdown.action);
    const DialogRequest request{.id = "turn-off",
                                .title = "Harvel",
                                .base_size = turn_off_size,
                                .minimize_button = false,
                                .on_top = true,
                                .take_focus = true,
                                .fill = theme::active_palette().window};
    // message and remaining are captured by reference, so the body may run only during this call.
    return show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return turn_off_body(ui, turn_off_size.width, message, remaining, origin);
    });
}

DialogStep<> turn_off_body(memory::WidgetUi& ui, float width, std::string_view message_template,
                           std::chrono::nanoseconds remaining, memory::Point origin) {
    // Lives to the end of the function, so the labels and buttons placed below fall inside the
    // scope.
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    const auto& palette = theme::active_palette();
    memory::winui::label(ui, origin.x + 11, origin.y + 21, i18n::tr("The download queue is done."), palette.text);
    const std::string count = i18n::format_integer(app::turn_off_seconds(remaining));
    memory::winui::label(ui, origin.x + 11, origin.y + 34, i18n::format_named(message_template, {{"n", count}}),
                         palette.text);
    // Places, rectangles, captions and clicks share one index: 0 turns off, 1 cancels. A new order
    // must change together in classic_buttons, button_captions, the default kind at index 1 and
    // the tests on clicked.
    const auto places = buttons::winui::fit_captions_rightward(ui, classic_buttons, button_captions, 10, 363, 200);
    std::array<bool, 2> clicked{};
    const auto rects = buttons::winui::place_rects(places, origin.x, origin.y + 63, 21);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const memory::Rect& rect = rects[i];
        const auto kind = i == 1 ? widgets::ButtonKind::default_button : widgets::ButtonKind::normal;
        clicked[i] = buttons::winui::text_button(ui, rect, button_captions[i], kind, false).clicked;
    }
    const auto& input = ui.input();
    // Calling off is tested before the time is: Escape in the very frame where remaining reaches
    // zero still gives Closed, not Done. Enter belongs here as it stands for the default button,
    // Cancel.
    if (clicked[1] || memory::ui_input::escape_pressed(input) || memory::ui_input::plain_enter_pressed(input)) {
        return Closed{};
    }
    // Time running out counts as a press on the first button.
    if (clicked[0] || remaining <= std::chrono::nanoseconds::zero()) return Done<std::monostate>{};
    return Open{};
}

}  // namespace harvel::ui::dialogs
