#pragma once
// "Harvel Configuration": the Options window's frame over the App's
// `OptionsState`. Each frame the body pages with Ctrl+Tab and
// Ctrl+Shift+Tab (Ctrl+Page Down, Ctrl+Page Up), draws the two tab rows and
// the page, OK, Cancel and Help, and answers; while a child window is open
// above it, its Enter, Escape, OK and Cancel do nothing. OK's answer
// carries the finished settings; Cancel, like Escape, closes without them.

#include "app/options/options_apply.h"
#include "app/options/options_state.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::options {

inline constexpr dialogs::Extent options_size{430, 506};
// On a low screen the page gives up to this much of its height, scrolling.
inline constexpr float options_give = 200;

enum class BodyAnswer : std::uint8_t { nothing, ok, cancel };

BodyAnswer options_body(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

app::options::OptionsAnswer options_window(dialogs::DialogOwner& owner, app::options::OptionsState& state);

}  // namespace harvel::ui::options
