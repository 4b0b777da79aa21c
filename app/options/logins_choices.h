#pragma once
// The Sites Logins page's decisions without drawing: the rows built from
// the working copy each frame (the password as one "*" per character,
// never the password itself), when a selection counts, and what a frame's
// clicks and keys do: "New" and "Edit" (or an activated row) put the
// login editor in the sub-window slot, replacing any open one unapplied;
// "Remove" or Delete takes the selected entry out at once and clears the
// selection, and wins over an edit of the same frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options/options_state.h"

namespace harvel::app::options {

// A set password as a fixed row of stars; none for no password.
inline constexpr std::size_t password_mask_stars = 8;
std::string password_mask(std::string_view password);

// Site, user and the mask, one row per entry in list order.
std::vector<std::vector<std::string>> login_rows(const model::Settings& working);

// The selected index when it is below the number of entries.
std::optional<std::size_t> valid_login_selection(const OptionsState& state);

struct LoginsInput {
    bool new_clicked = false;
    bool edit_clicked = false;
    bool remove_clicked = false;
    bool activated = false;       // a double-click, or Enter on the selected row
    bool delete_pressed = false;  // Delete on the selected row
};
void act_on_logins(OptionsState& state, const LoginsInput& input);

}  // namespace harvel::app::options
