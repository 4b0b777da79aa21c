#include "ui/memory/input/page_question_keys.h"

#include <algorithm>
#include <variant>

namespace harvel::ui::memory::ui_input {
namespace {

bool answers_page_question(host::Key key) { return key == host::Key::Enter || key == host::Key::Space; }

}  // namespace

void keep_page_question_keys(host::FrameInput& input, PageQuestionKeys& keys) {
    // What came before the first frame was typed before the question showed.
    const bool first_frame = keys.shown < 0;
    if (first_frame) keys.shown = input.window.time;
    const bool early = input.window.time - keys.shown < page_question_delay;
    std::vector<host::WindowEvent> kept;
    kept.reserve(input.events.size());
    for (host::WindowEvent& event : input.events) {
        auto* key = std::get_if<host::KeyEvent>(&event);
        if (const auto* focus = std::get_if<host::FocusEvent>(&event); focus && !focus->focused) keys.pressed.clear();
        if (!key) {
            // Text typed by a key held from before is left out with it.
            if (!first_frame || !std::holds_alternative<host::TextEvent>(event)) kept.push_back(std::move(event));
            continue;
        }
        const auto held = std::ranges::find_if(keys.pressed, [&](const host::KeyEvent& p) { return p.key == key->key; });
        if (!answers_page_question(key->key)) {
            if (!first_frame || !key->pressed) kept.push_back(std::move(event));
            continue;
        }
        if (key->pressed) {
            // A repeat means the key is held: a window that gets the focus
            // while it is sees its first repeat as a plain press.
            if (key->repeat && held != keys.pressed.end()) keys.pressed.erase(held);
            if (!early && !key->repeat && held == keys.pressed.end()) keys.pressed.push_back(*key);
            continue;
        }
        if (held != keys.pressed.end()) {
            kept.push_back(*held);
            keys.pressed.erase(held);
        }
        kept.push_back(std::move(event));
    }
    input.events = std::move(kept);
}

}  // namespace harvel::ui::memory::ui_input
