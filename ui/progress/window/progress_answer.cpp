/*
 * Settles which of several wishes a frame answers with: pane_answer comes first, and window_answer
 * then runs over its result.
 */
#include "ui/progress/window/progress_answer.h"

#include <utility>
#include <variant>

#include "ui/progress/window/progress_window.h"

namespace harvel::ui::progress {

bool skips_drawing(bool closing, bool minimized, bool minimize_hides) {
    return !closing && minimized && minimize_hides;
}

ProgressAnswer pane_answer(std::optional<caption::CaptionKind> clicked, bool hide_request, bool minimize_hides,
                           app::progress::ProgressAction content) {
    ProgressAnswer answer;
    if (hide_request) {
        answer.action.emplace<app::progress::Hide>();
        return answer;
    }
    answer.action = std::move(content);
    // Works on the content's action already in the answer, so a minimize that does not hide leaves
    // that action standing.
    answer.minimize = apply_caption(clicked, minimize_hides, answer.action);
    return answer;
}

ProgressAnswer window_answer(bool closing, bool escape, ProgressAnswer pane) {
    if (closing || (escape && std::holds_alternative<std::monostate>(pane.action))) {
        pane.action.emplace<app::progress::Close>();
        // A close also drops a minimize asked for in the same frame.
        pane.minimize = false;
    }
    return pane;
}

}  // namespace harvel::ui::progress
