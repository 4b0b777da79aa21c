#pragma once
// What the main window's frame remembers in the settings, as rules on
// plain values so they are tested without a window: the tree's view, the
// window's place and maximized state, and a saved screen point carried
// across a change of the interface scale.

#include <array>
#include <cstdint>
#include <optional>

#include "app/core/frame_context.h"
#include "model/records/view.h"
#include "model/settings/settings.h"

namespace harvel::app::frame {

// Rounded to the nearest whole number, saturating at the 32-bit range; a
// value that is not a number becomes 0.
std::int32_t saturating_round(double value);

// A saved point after the scale went from `old_scale` to `new_scale`.
model::ScreenPoint rescale_point(const model::ScreenPoint& point, double old_scale, double new_scale);

struct LiveView {
    const model::View& view;
    const std::array<bool, model::tree_branches>& branches;
    bool show_categories;
};
// Copies the live view into the settings; true when anything changed.
bool remember_view(model::Settings& settings, const LiveView& live);

// The window's place and maximized state into the settings; true when
// anything changed. A minimized window changes nothing; a maximized one
// keeps the last normal place. `last_maximized` keeps the last known
// state across frames that did not tell it.
bool remember_window(model::Settings& settings, std::optional<bool>& last_maximized, const ViewportState& state,
                     double pixels_per_point);

}  // namespace harvel::app::frame
