#pragma once
// The tray icon's menu as the desktop's panel reads it over
// com.canonical.dbusmenu: the fixed entries with their English labels (each
// shown through the text lookup), the limiter's two check entries, the main
// queue's start and stop entries, and "Downloads in progress" with one entry
// per running download. Pure: the bus object turns it into messages.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvel::platform::tray {

// What the tray asks of the application, with its payload (a download's id
// for `ShowDownload`, else 0).
enum class TrayCommand : std::uint8_t {
    Show,
    Toggle,
    AddUrl,
    Batch,
    BatchClipboard,
    LimiterOn,
    LimiterOff,
    Scheduler,
    StartQueue,
    StopQueue,
    Options,
    Exit,
    ShowDownload,
};
std::string_view command_name(TrayCommand command);

struct TrayEvent {
    TrayCommand command = TrayCommand::Show;
    std::uint64_t payload = 0;
    bool operator==(const TrayEvent&) const = default;
};

struct MenuDownload {
    std::uint64_t id = 0;
    std::string label;
    bool operator==(const MenuDownload&) const = default;
};

// What the window thread last published about the menu.
struct MenuState {
    bool limiter_on = false;
    std::optional<bool> queue_running;  // none: both queue entries enabled
    std::vector<MenuDownload> downloads;
    // The fixed entries' texts in the interface's language, by entry id.
    std::map<int, std::string> labels;
    bool rtl = false;  // the interface runs right to left
    bool operator==(const MenuState&) const = default;
};

// The fixed entries' ids; downloads take ids from `first_download_id` on.
namespace entry {
inline constexpr int root = 0;
inline constexpr int open = 1;
inline constexpr int add_url = 3;
inline constexpr int batch = 4;
inline constexpr int batch_clipboard = 5;
inline constexpr int downloads = 6;
inline constexpr int limiter = 8;
inline constexpr int turn_on = 9;
inline constexpr int turn_off = 10;
inline constexpr int scheduler = 11;
inline constexpr int start_queue = 12;
inline constexpr int stop_queue = 13;
inline constexpr int options = 14;
inline constexpr int exit = 16;
inline constexpr int first_download_id = 100;
}  // namespace entry

// One property value of a menu entry.
struct MenuValue {
    enum class Kind : std::uint8_t { Text, Flag, Number } kind = Kind::Text;
    std::string text;
    bool flag = false;
    int number = 0;
    bool operator==(const MenuValue&) const = default;
};

struct MenuNode {
    int id = 0;
    std::map<std::string, MenuValue> properties;  // dbusmenu names, sorted
    std::vector<MenuNode> children;
    bool operator==(const MenuNode&) const = default;
};

// Every fixed entry's text through the text lookup, by id.
std::map<int, std::string> translated_labels();
// The English labels in creation order, with their ids.
const std::vector<std::pair<int, std::string_view>>& english_labels();

// The bytes of the UTF-8 sequence that starts with `lead`.
inline std::size_t sequence_length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// A download's entry text: at most 48 characters, then "…"; underscores
// doubled so the panel shows them instead of taking them as access keys.
std::string download_label(std::string_view name);

MenuNode menu_tree(const MenuState& state);
// The entry with `id` in the tree, or none.
const MenuNode* find_node(const MenuNode& tree, int id);

// The command a click on entry `id` sends; none for separators, sub-menus
// and unknown ids.
std::optional<TrayEvent> command_of_entry(const MenuState& state, int id);

// Whether two trees differ only in their entries' properties (same ids in
// the same places): such a change is told as ItemsPropertiesUpdated, any
// other as LayoutUpdated.
bool same_shape(const MenuNode& a, const MenuNode& b);
// The entries of `after` whose properties differ from those in `before`.
std::vector<const MenuNode*> changed_nodes(const MenuNode& before, const MenuNode& after);

}  // namespace harvel::platform::tray
