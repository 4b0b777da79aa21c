#pragma once
// What `App::update` asks of the window that runs it: the pickers'
// answers by id, and the window's own steps, each run in its place of the
// frame's order. A hook left empty is a step this window does not have.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace harvel::app {

struct UpdateHooks {
    // The answer filed under a picker's id, handed out once; none while
    // there is none.
    std::function<std::optional<std::filesystem::path>(std::string_view id)> picker_answer;
    // Under the off-screen switch: no window of this process is activated.
    std::function<void()> keep_windows_inactive;
    // The main window kept inside its monitor's work area (at least
    // `smallest` points), once after each change of the zoom has settled.
    std::function<void(double smallest_width, double smallest_height)> fit_main_window;
    // The drop target's window and the drops on both windows, handed to
    // `take_frame_drops` (the steps after the pickers).
    std::function<void()> drops;
    // The theme check and the title bar's variant (stages 14 and 15).
    std::function<void()> theme;
    // The main window's face (stage 16).
    std::function<void()> main_window;
    // Every open dialog and its outcome (stage 17).
    std::function<void()> dialogs;
};

// The two pickers of this frame's own (the moves' and the list's are
// beside their askers).
inline constexpr std::string_view torrent_file_picker = "app-torrent-file";
inline constexpr std::string_view theme_file_picker = "app-theme-file";

}  // namespace harvel::app
