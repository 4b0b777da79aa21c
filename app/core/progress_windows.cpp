// The App's progress windows: one per download, made when a download starts
// or resumes while `show_progress` is on, when a "progress" request names
// it, or when the user opens it unfinished; shown again or brought to the
// front when opened again; dropped when its download completes, after its
// completion choice was asked.

#include <algorithm>

#include "app/core/app.h"

namespace harvel::app {

progress::ProgressWindow* App::find_progress_window(std::uint64_t id) {
    auto found = std::find_if(progress_windows.begin(), progress_windows.end(),
                              [id](const progress::ProgressWindow& window) { return window.id == id; });
    return found == progress_windows.end() ? nullptr : &*found;
}

void App::add_progress_window(std::uint64_t id) {
    if (!find_progress_window(id)) progress_windows.push_back(progress::ProgressWindow::new_state(id, settings.show_complete));
}

void App::open_progress_window(std::uint64_t id) {
    progress::ProgressWindow* window = find_progress_window(id);
    if (!window) {
        add_progress_window(id);
    } else if (window->hidden) {
        window->hidden = false;
    } else if (std::find(progress_to_front.begin(), progress_to_front.end(), id) == progress_to_front.end()) {
        progress_to_front.push_back(id);
    }
}

bool App::complete_progress_window(std::uint64_t id) {
    progress::ProgressWindow* window = find_progress_window(id);
    if (!window) return settings.show_complete;
    const progress::CompletionChoice choice = window->completion_choice();
    std::erase_if(progress_windows, [id](const progress::ProgressWindow& kept) { return kept.id == id; });
    if (const auto* actions = std::get_if<progress::CompletionActions>(&choice)) {
        run_completion_actions(progress::completion_flags(*actions));
        return false;
    }
    return settings.show_complete;
}

}  // namespace harvel::app
