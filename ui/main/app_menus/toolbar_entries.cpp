/*
 * Turns toolbar buttons into commands and menu rows through two tables indexed by button number. A
 * plain button left out of the row becomes an item that sends toolbar_command; a split one becomes
 * a submenu filled by drop_down_entries.
 */
#include "ui/main/app_menus/toolbar_entries.h"

#include <array>

#include "ui/main/app_menus/context_menus.h"
#include "ui/main/menus/list_entries.h"

namespace harvel::ui::app_menus {

namespace {

using K = app::CommandKind;

// The position is the button's number, so this table and overflow_labels must keep the same order.
// A missing entry would still compile, as a zero value.
constexpr std::array<K, chrome::toolbar_button_count> toolbar_commands{
    K::AddUrl,  K::OpenTorrentFile, K::Resume,    K::Stop,       K::StopAll,  K::Remove,
    K::DeleteCompleted, K::Options, K::Scheduler, K::StartQueue, K::StopQueue};

// The buttons' captions as rows of the overflow menu, each with its letter.
constexpr std::array<std::string_view, chrome::toolbar_button_count> overflow_labels{
    "&Add URL",  "Add &Torrent", "&Resume",    "&Stop",         "Stop A&ll",   "&Delete",
    "Delete Com&pleted", "&Options", "S&cheduler", "Start &Queue", "Stop Q&ueue"};

// Called for split buttons. 1 gives the torrent menu, 9 the queue menu with true, and another
// number, such as 10, the queue menu with false.
MenuEntries drop_down_entries(const MenuFacts& facts, std::uint8_t number) {
    return number == 1 ? torrent_button_menu() : queue_button_menu(facts, number == 9);
}

}  // namespace

// A number past the table gives K::None instead of reading beyond its end.
app::Command toolbar_command(std::uint8_t number) {
    app::Command made = app::command_of(number < toolbar_commands.size() ? toolbar_commands[number] : K::None);
    made.queue = 0;
    return made;
}

MenuEntries toolbar_overflow_menu(const MenuFacts& facts, std::span<const chrome::ToolbarButton> left_out) {
    MenuEntries entries;
    entries.reserve(left_out.size());
    for (const chrome::ToolbarButton& button : left_out) {
        // The button's own row; a caption of no button (none so far) as it
        // shows, an "&" in it no access key.
        std::string label = button.number < overflow_labels.size()
                                ? std::string(overflow_labels[button.number])
                                : chrome::escape_access_keys(chrome::toolbar_caption_text(button.caption));
        if (chrome::toolbar_is_split(button.number)) {
            entries.push_back(submenu(std::move(label), drop_down_entries(facts, button.number)));
        } else {
            entries.push_back(item(std::move(label), toolbar_command(button.number), button.enabled));
        }
    }
    return entries;
}

}  // namespace harvel::ui::app_menus
