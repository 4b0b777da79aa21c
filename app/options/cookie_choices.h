#pragma once
// The Sites Logins page's cookie group without drawing: which browser the
// list shows (the one remembered while the window is open, at most the
// list's last), what a frame's radio buttons, list pick and folder answer
// write into the working copy, the note under the group, and the browser
// guessed from the browsers the extension was seen in, taken once the
// marker file was read off the window thread unless the user chose first.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/options/options_state.h"
#include "ipc/extension_seen.h"

namespace harvel::app::options {

// The remembered browser for `video_cookies` ("" for off), else the first
// marker line whose browser is in the list, else the list's first.
std::size_t guessed_cookie_browser(std::string_view video_cookies, std::span<const ipc::SeenExtension> seen,
                                   std::span<const std::string> browsers);
// The guess made from the marker's lines, unless the user chose a browser
// meanwhile; either way the guess is over.
void take_cookie_guess(OptionsState& state, std::span<const ipc::SeenExtension> seen);

// The browsers' shown names, in the list's order.
std::vector<std::string> cookie_browser_labels();
// The remembered index, at most the list's last.
std::size_t cookie_browser_shown(const OptionsState& state);
// "From browser:" is chosen: the list, the profile and "..." work.
bool cookies_from_browser(const model::Settings& working);

struct CookiesInput {
    std::optional<bool> from_browser;           // "Off" (false) or "From browser:" (true) chosen
    std::optional<std::size_t> picked;          // an entry picked in the list
    std::optional<std::string> profile_folder;  // the folder dialog's answer
};
void act_on_cookies(OptionsState& state, const CookiesInput& input);

struct CookieNote {
    std::string_view english;
    bool warning = false;  // in the warning colour, else the disabled text's
};
CookieNote cookie_note(const model::Settings& working);

}  // namespace harvel::app::options
