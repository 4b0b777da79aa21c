#include "ui/edit/menu/paste_filter.h"

#include <utility>
#include <variant>
#include <vector>

namespace harvel::ui::edit {
namespace {

using host::Key;
using host::KeyEvent;

KeyEvent rewritten(const KeyEvent& press, Key key, bool shift) {
    KeyEvent out = press;
    out.key = key;
    out.name.clear();
    out.modifiers.ctrl = false;
    out.modifiers.shift = shift;
    return out;
}

// The presses a password box sees in place of a Ctrl word key.
std::vector<KeyEvent> password_keys(const KeyEvent& press) {
    const bool shift = press.modifiers.shift;
    switch (press.key) {
        case Key::ArrowLeft: return {rewritten(press, Key::Home, shift)};
        case Key::ArrowRight: return {rewritten(press, Key::End, shift)};
        case Key::Backspace: return {rewritten(press, Key::Home, true), rewritten(press, Key::Backspace, false)};
        case Key::Delete: return {rewritten(press, Key::End, true), rewritten(press, Key::Delete, false)};
        default: return {press};
    }
}

}  // namespace

std::string single_line_paste(std::string_view pasted) {
    while (!pasted.empty() && (pasted.back() == '\r' || pasted.back() == '\n')) pasted.remove_suffix(1);
    std::string out;
    out.reserve(pasted.size());
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        const char c = pasted[i];
        if (c == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else {
            out += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
        }
    }
    return out;
}

std::string multi_line_paste(std::string_view pasted) {
    std::string out;
    out.reserve(pasted.size());
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        if (pasted[i] == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') continue;
        out += pasted[i];
    }
    return out;
}

void text_filter_in(host::FrameInput& input, bool password) {
    std::vector<host::WindowEvent> events;
    events.reserve(input.events.size());
    for (host::WindowEvent& event : input.events) {
        if (auto* paste = std::get_if<host::PasteEvent>(&event)) {
            paste->text = single_line_paste(paste->text);
            events.push_back(std::move(event));
            continue;
        }
        const auto* key = std::get_if<KeyEvent>(&event);
        if (password && key && key->pressed && key->modifiers.ctrl) {
            for (KeyEvent& press : password_keys(*key)) events.emplace_back(std::move(press));
            continue;
        }
        events.push_back(std::move(event));
    }
    input.events = std::move(events);
}

}  // namespace harvel::ui::edit
