// The shortcut hints beside menu entries: the commands with a key, the
// interface size only at 100 %, and none for the rest.

#include <gtest/gtest.h>

#include "app/core/command_shortcut.h"

namespace harvel::app {
namespace {

TEST(CommandShortcut, HintsOfTheMainWindowsKeys) {
    using K = CommandKind;
    const struct {
        K kind;
        std::optional<std::uint64_t> number;
        std::optional<std::string> hint;
    } cases[] = {
        {K::AddUrl, {}, "Ctrl+N"},       {K::Remove, {}, "Delete"},     {K::RemoveWithFiles, {}, "Shift+Delete"},
        {K::MoveRename, {}, "Ctrl+M"},   {K::InterfaceSize, 100, "Ctrl+0"}, {K::InterfaceSize, 110, std::nullopt},
        {K::Open, {}, "Enter"},          {K::Properties, {}, "Alt+Enter"}, {K::BatchClipboard, {}, "Ctrl+B"},
        {K::Find, {}, "Ctrl+F"},         {K::FindNext, {}, "F3"},       {K::SelectAll, {}, "Ctrl+A"},
        {K::Stop, {}, std::nullopt},     {K::Batch, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        Command command = command_of(c.kind);
        command.number = c.number;
        EXPECT_EQ(command_shortcut_label(command), c.hint) << command_debug_text(command);
    }
}

}  // namespace
}  // namespace harvel::app
