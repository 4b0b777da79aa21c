#pragma once
// Every action the user starts from the menu bar, the toolbar, a shortcut,
// the tray menu, a row's context menu or a double click: one `Command`,
// which `App::execute_command` carries out. The kind names are the
// command's debug text; the payload fields a kind uses are named beside it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/categories/category.h"

namespace harvel::app {

#define HARVEL_COMMAND_KINDS(X)                                                                             \
    X(AddUrl) X(HelpPage) X(Shortcuts) X(ReportProblem) X(CheckUpdates) X(About) X(TellFriend) X(Exit)     \
    X(Stop) X(Remove) X(RemoveWithFiles) X(Resume) X(StopAll) X(DeleteCompleted) X(StartQueue)            \
    X(StopQueue) X(ToggleDropTarget) X(ShowMain) X(Export) X(Import) X(Redownload) X(MoveRename)          \
    X(AddCategory) X(CategoryProps) X(DeleteCategory) X(EditQueue) X(ScheduleQueue) X(DeleteQueue)        \
    X(NewQueue) X(Browse) X(DoubleClickOpen) X(AddToQueue) X(RemoveFromQueue) X(ToggleCategories)         \
    X(ToggleDarkMode) X(ToggleAlwaysDark) X(Theme) X(OpenThemesFolder) X(AddThemeFile) X(DrawWith)        \
    X(InterfaceSize) X(SmoothText) X(Language) X(Open) X(OpenWith) X(OpenFolder) X(Properties)            \
    X(ToggleColumn) X(LimiterOn) X(LimiterOff) X(LimiterSettings) X(Scheduler) X(Options) X(Batch)        \
    X(BatchClipboard) X(VideoPage) X(AddMagnet) X(OpenTorrentFile) X(TorrentSettings) X(TorrentRecheck)   \
    X(TorrentReannounce) X(TorrentInOrder) X(TorrentEndsFirst) X(TorrentAddTrackers) X(TorrentFiles)      \
    X(TorrentCopyMagnet) X(RssFeeds) X(RefreshAddress) X(VerifyChecksum) X(Extract) X(LinkGrabber)        \
    X(Find) X(FindNext) X(Arrange) X(ClearFilters) X(SelectAll) X(ShowAll) X(ResetColumns) X(None)

enum class CommandKind : std::uint8_t {
#define HARVEL_COMMAND_ENUM(name) name,
    HARVEL_COMMAND_KINDS(HARVEL_COMMAND_ENUM)
#undef HARVEL_COMMAND_ENUM
};

inline constexpr std::array<std::string_view, 79> command_names{
#define HARVEL_COMMAND_NAME(name) #name,
    HARVEL_COMMAND_KINDS(HARVEL_COMMAND_NAME)
#undef HARVEL_COMMAND_NAME
};

struct Command {
    CommandKind kind = CommandKind::None;
    // StartQueue, StopQueue, EditQueue, ScheduleQueue, DeleteQueue, AddToQueue.
    std::uint64_t queue = 0;
    // CategoryProps, DeleteCategory, Browse.
    model::Category category{};
    // HelpPage's page, Theme's name, Language's code (none: the system's).
    std::optional<std::string> text{};
    // Export and Import (ef2), DoubleClickOpen, SmoothText, RssFeeds.
    bool flag = false;
    // DrawWith's backend, InterfaceSize's percent, ToggleColumn's column,
    // Arrange's column key (none: the order of addition).
    std::optional<std::uint64_t> number{};

    bool operator==(const Command&) const = default;
};

inline Command command_of(CommandKind kind) {
    Command command;
    command.kind = kind;
    return command;
}

// The kind's name, then its payload when it has one.
std::string command_debug_text(const Command& command);

// What a command acts on: the target list (a row's own id when the row
// was clicked outside the selection, else the selection in its order) and
// the current download (the row clicked, or the one selected row).
struct CommandTargets {
    std::vector<std::uint64_t> ids;
    std::optional<std::uint64_t> current;
};
// `selected`: the selection in selection order; `by_id`: the command is
// about row `id` (a double click or its context menu).
CommandTargets command_targets(const std::vector<std::uint64_t>& selected, bool by_id, std::uint64_t id);

}  // namespace harvel::app
