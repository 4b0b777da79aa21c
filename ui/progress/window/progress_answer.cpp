#include "ui/progress/window/progress_answer.h"

#include <utility>
#include <variant>

#include "ui/progress/window/progress_window.h"

namespace harvel::ui::progress {

bool minimize_hides(const ProgressFrameFacts& facts) { return facts.tray_present && facts.minimize_to_tray; }

bool skips_drawing(const ProgressFrameFacts& facts) {
    return !facts.closing && facts.minimized && minimize_hides(facts);
}

ProgressAnswer progress_answer(const ProgressFrameFacts& facts, app::progress::ProgressAction content) {
    ProgressAnswer answer;
    if (facts.closing) {
        answer.action.emplace<app::progress::Close>();
        return answer;
    }
    if (skips_drawing(facts) || facts.hide_request) {
        answer.action.emplace<app::progress::Hide>();
        return answer;
    }
    answer.action = std::move(content);
    answer.minimize = apply_caption(facts.clicked, facts.tray_present, facts.minimize_to_tray, answer.action);
    if (facts.escape && std::holds_alternative<std::monostate>(answer.action)) {
        answer.action.emplace<app::progress::Close>();
        answer.minimize = false;
    }
    return answer;
}

}  // namespace harvel::ui::progress
