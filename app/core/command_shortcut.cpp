/*
 * Picks a menu hint from fixed text by the command's kind, and by its payload where the key stands
 * for one value only. No key is bound here, so a changed binding needs its text changed too.
 */
#include "app/core/command_shortcut.h"

#include "app/help/guide_topics.h"

namespace harvel::app {

std::optional<std::string> command_shortcut_label(const Command& command) {
    using K = CommandKind;
    switch (command.kind) {
        case K::AddUrl: return "Ctrl+N";
        case K::Remove: return "Delete";
        case K::RemoveWithFiles: return "Shift+Delete";
        case K::MoveRename: return "Ctrl+M";
        case K::InterfaceSize:
            // An unset number never equals 100, so it gets no hint, nor does 125.
            if (command.number == 100) return "Ctrl+0";
            return std::nullopt;
        case K::Open: return "Enter";
        case K::Properties: return "Alt+Enter";
        case K::BatchClipboard: return "Ctrl+B";
        case K::Find: return "Ctrl+F";
        case K::FindNext: return "F3";
        case K::SelectAll: return "Ctrl+A";
        case K::HelpPage:
            if (command.text == help::main_window_topic) return "F1";
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace harvel::app
