/*
 * Turns the window's live state into settings values and tells the caller, by a bool, whether a
 * setting really changed. Each remember function compares before it assigns, so a frame in which
 * nothing moved returns false. The screen coordinates all pass through one rounding function,
 * which keeps them inside 32 bits.
 */
#include "app/frame/window_memory.h"

#include <cmath>
#include <limits>

namespace harvel::app::frame {

std::int32_t saturating_round(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    // The limits are compared as doubles before the cast, since converting an out-of-range double
    // to an integer is undefined; an infinity ends here or in the branch below.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(rounded);
}

model::ScreenPoint rescale_point(const model::ScreenPoint& point, double old_scale, double new_scale) {
    // A point keeps its physical place: x = 300 saved at scale 1.0 becomes 150 at scale 2.0.
    const double factor = old_scale / new_scale;
    return {saturating_round(std::get<0>(point) * factor), saturating_round(std::get<1>(point) * factor)};
}

bool remember_view(model::Settings& settings, const LiveView& live) {
    bool changed = false;
    if (settings.view != live.view) {
        settings.view = live.view;
        changed = true;
    }
    if (settings.branches != live.branches) {
        settings.branches = live.branches;
        changed = true;
    }
    if (settings.show_categories != live.show_categories) {
        settings.show_categories = live.show_categories;
        changed = true;
    }
    return changed;
}

bool remember_window(model::Settings& settings, std::optional<bool>& last_maximized, const ViewportState& state,
                     double pixels_per_point) {
    if (state.minimized.value_or(false)) return false;
    bool changed = false;
    // Only a frame that tells the state overwrites the remembered one.
    if (state.maximized) last_maximized = state.maximized;
    if (last_maximized && settings.window_maximized != *last_maximized) {
        settings.window_maximized = *last_maximized;
        changed = true;
    }
    // A state never told counts as not maximized here. Position and size are needed together, so a
    // frame that lacks either leaves the old place whole.
    if (last_maximized.value_or(false) || !state.outer_position || !state.inner_size) return changed;
    // Points become pixels: x = 100.5 at 1.5 pixels per point gives 150.75, stored as 151.
    const model::WindowPlace place{saturating_round(state.outer_position->x * pixels_per_point),
                                   saturating_round(state.outer_position->y * pixels_per_point),
                                   saturating_round(state.inner_size->width * pixels_per_point),
                                   saturating_round(state.inner_size->height * pixels_per_point)};
    if (settings.window != place) {
        settings.window = place;
        changed = true;
    }
    return changed;
}

}  // namespace harvel::app::frame
