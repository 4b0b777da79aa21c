#pragma once
// "Add Harvel to your browser": a row per browser with the way to add the
// extension to it and its connected mark, whether the browsers can reach
// Harvel at all (with "Set it up" when they cannot), "Don't ask again" and
// "Close"; 520 × (204 + 34 a browser) points with the headline's extra.
// And "Add the extension to Safari": eight numbered steps and a note,
// 520 × 392 points with what its headline and longer steps need.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/extension/offer.h"
#include "app/extension/offer_step.h"
#include "ui/dialogs/frame/show_dialog.h"
#include "ui/memory/interaction/area.h"
#include "ui/text/caption_widths.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::extension {

using app::extension::ExtensionSetup;
using app::extension::SetupOutcome;

inline constexpr float window_width = 520;
inline constexpr float safari_height = 392;
inline constexpr float step_pitch = 14;

// What the window shows for its state.
enum class Status : std::uint8_t { connected, waiting, not_set_up };
struct BannerRow {
    std::string name;  // translated "Your browser" for an unnamed one
    app::extension::RowButton button = app::extension::RowButton::show_me_how;
    bool connected = false;
    bool operator==(const BannerRow&) const = default;
};
struct BannerView {
    std::vector<BannerRow> rows;
    Status status = Status::not_set_up;
    bool never_ask_shown = true;  // gone once an extension said hello
    bool operator==(const BannerView&) const = default;
};
BannerView banner_view(const ExtensionSetup& state, std::string_view store_address);

// Where the body's buttons go, from the body's top-left, left to right
// (mirrored where they are drawn).
struct BannerLayout {
    std::vector<memory::Rect> row_buttons;
    std::optional<memory::Rect> set_up;  // while the browsers can't reach Harvel
    std::vector<memory::Rect> bottom;    // ["Don't ask again",] "Close"
};
BannerLayout banner_layout(const text::MeasureText& measure, const BannerView& view, float extra, float height);

// What the body's presses asked for in a frame.
struct BannerAnswer {
    SetupOutcome outcome = SetupOutcome::stay_open;
    bool safari_asked = false;
    std::optional<std::size_t> row_pressed;  // a row to show the way for
    bool set_up_pressed = false;
};
BannerAnswer banner_body(memory::WidgetUi& ui, const ExtensionSetup& state, memory::Point origin, float height);

// What the window's presses do.
struct BannerActions {
    // The address in `program` (none: the default browser).
    std::function<void(const std::string& program, const std::string& address)> open;
    std::function<void()> start_setup;
};
BannerActions real_actions(app::App& app, const ExtensionSetup& state);

// The window and, while asked for, the Safari steps; its outcome.
SetupOutcome setup_window(dialogs::DialogOwner& owner, ExtensionSetup& state, const BannerActions& actions);

// The extra height the Safari steps' lines need and the window's body;
// true when it is to close.
float safari_extra_height(std::span<const std::size_t> step_lines, std::size_t note_lines);
bool safari_steps_body(memory::WidgetUi& ui, memory::Point origin, float height);
// The "safari-steps" window by itself; true when it is to close.
bool safari_steps_window(dialogs::DialogOwner& owner);

// Steps 4 and 5 of the frame's dialogs.
void ask_extension_offer(app::App& app, dialogs::DialogOwner& owner);
void show_extension_setup(app::App& app, dialogs::DialogOwner& owner);

}  // namespace harvel::ui::extension
