/*
 * Turns a MenuState into the tree of entries a panel draws, and a clicked entry's id back into a
 * command. menu_tree builds a whole new tree from the state at each call, and same_shape and
 * changed_nodes compare two such trees to tell a new layout from new texts or flags. The ids tie
 * both directions together: command_of_entry must know the id menu_tree gave, so a new clickable
 * entry needs a change in both. Apart from the constant label table, nothing is kept between
 * calls.
 */
#include "platform/tray/tray_menu.h"

#include "i18n/tr.h"

namespace harvel::platform::tray {
namespace {

MenuValue text(std::string value) {
    MenuValue made;
    made.text = std::move(value);
    return made;
}
MenuValue flag(bool value) {
    MenuValue made;
    made.kind = MenuValue::Kind::Flag;
    made.flag = value;
    return made;
}
MenuValue number(int value) {
    MenuValue made;
    made.kind = MenuValue::Kind::Number;
    made.number = value;
    return made;
}

MenuNode separator(int id) { return {.id = id, .properties = {{"type", text("separator")}}, .children = {}}; }

// dbusmenu's labels take "_" as the access-key mark.
std::string menu_text(std::string_view label) {
    std::string shown;
    // Going byte by byte is enough for UTF-8, since no byte of a multi-byte character equals "_".
    // "a_b" becomes "a__b".
    for (const char c : label) {
        shown += c;
        if (c == '_') shown += '_';
    }
    return shown;
}

// An id without a text still gets a "label" property, an empty one, so a given entry carries the
// same property names in every tree.
MenuNode entry_node(const MenuState& state, int id) {
    const auto found = state.labels.find(id);
    MenuNode node{.id = id, .properties = {}, .children = {}};
    node.properties["label"] = text(menu_text(found == state.labels.end() ? std::string() : found->second));
    return node;
}

MenuNode check_node(const MenuState& state, int id, bool checked) {
    MenuNode node = entry_node(state, id);
    node.properties["toggle-type"] = text("checkmark");
    node.properties["toggle-state"] = number(checked ? 1 : 0);
    return node;
}

// Pairs the nodes by position and never looks at ids, so the result means something only for trees
// that same_shape accepts. The bound on both child counts keeps the walk inside the shorter list
// otherwise.
void collect_changes(const MenuNode& before, const MenuNode& after, std::vector<const MenuNode*>& changed) {
    if (before.properties != after.properties) changed.push_back(&after);
    for (std::size_t i = 0; i < after.children.size() && i < before.children.size(); ++i) {
        collect_changes(before.children[i], after.children[i], changed);
    }
}

}  // namespace

std::string_view command_name(TrayCommand command) {
    switch (command) {
        case TrayCommand::Show: return "Show";
        case TrayCommand::Toggle: return "Toggle";
        case TrayCommand::AddUrl: return "AddUrl";
        case TrayCommand::Batch: return "Batch";
        case TrayCommand::BatchClipboard: return "BatchClipboard";
        case TrayCommand::LimiterOn: return "LimiterOn";
        case TrayCommand::LimiterOff: return "LimiterOff";
        case TrayCommand::Scheduler: return "Scheduler";
        case TrayCommand::StartQueue: return "StartQueue";
        case TrayCommand::StopQueue: return "StopQueue";
        case TrayCommand::Options: return "Options";
        case TrayCommand::Exit: return "Exit";
        case TrayCommand::ShowDownload: return "ShowDownload";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn about a forgotten command.
    return "?";
}

const std::vector<std::pair<int, std::string_view>>& english_labels() {
    static const std::vector<std::pair<int, std::string_view>> labels{
        {entry::open, "Open Harvel"},
        {entry::add_url, "Add new download"},
        {entry::batch, "Add batch download"},
        {entry::batch_clipboard, "Add batch download from clipboard"},
        {entry::scheduler, "Scheduler"},
        {entry::start_queue, "Start main download queue"},
        {entry::stop_queue, "Stop main download queue"},
        {entry::options, "Options"},
        {entry::exit, "Exit"},
        {entry::limiter, "Speed Limiter"},
        {entry::downloads, "Downloads in progress"},
        {entry::turn_on, "Turn on"},
        {entry::turn_off, "Turn off"},
    };
    return labels;
}

// The lookup runs again at every call, so calling this after a language change gives the new
// texts.
std::map<int, std::string> translated_labels() {
    std::map<int, std::string> labels;
    for (const auto& [id, english] : english_labels()) labels[id] = i18n::tr(english);
    return labels;
}

std::string download_label(std::string_view name) {
    // Counted in UTF-8 sequences, not bytes: 48 two-byte letters take 96 bytes and are still shown
    // whole.
    constexpr std::size_t longest = 48;
    std::string cut;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < name.size() && characters < longest) {
        const std::size_t length = sequence_length(static_cast<unsigned char>(name[i]));
        // substr stops at the end of the name, so a last sequence that is cut short adds just the
        // bytes there are.
        cut.append(name.substr(i, length));
        i += length;
        ++characters;
    }
    if (i < name.size()) cut += "\u2026";
    // Underscores are doubled after the cut, so they do not use up the 48 characters and a doubled
    // pair is never split.
    return menu_text(cut);
}

MenuNode menu_tree(const MenuState& state) {
    using namespace entry;
    MenuNode root{.id = entry::root, .properties = {{"children-display", text("submenu")}}, .children = {}};
    auto& items = root.children;
    items.push_back(entry_node(state, open));
    // The separators' ids 2, 7 and 15 are the gaps left in the entry constants; a new fixed entry
    // must not take them.
    items.push_back(separator(2));
    items.push_back(entry_node(state, add_url));
    items.push_back(entry_node(state, batch));
    items.push_back(entry_node(state, batch_clipboard));
    MenuNode running = entry_node(state, downloads);
    running.properties["children-display"] = text("submenu");
    running.properties["enabled"] = flag(!state.downloads.empty());
    for (std::size_t i = 0; i < state.downloads.size(); ++i) {
        // The id follows the position in the list, not the download's own id: the third download
        // is entry 102.
        MenuNode node{.id = first_download_id + static_cast<int>(i), .properties = {}, .children = {}};
        node.properties["label"] = text(download_label(state.downloads[i].label));
        running.children.push_back(std::move(node));
    }
    items.push_back(std::move(running));
    items.push_back(separator(7));
    MenuNode speed = entry_node(state, limiter);
    speed.properties["children-display"] = text("submenu");
    speed.children.push_back(check_node(state, turn_on, state.limiter_on));
    speed.children.push_back(check_node(state, turn_off, !state.limiter_on));
    items.push_back(std::move(speed));
    items.push_back(entry_node(state, scheduler));
    MenuNode start = entry_node(state, start_queue);
    // With no known queue state the optional differs from both true and false, so both entries are
    // enabled. With true, start is disabled and stop enabled.
    start.properties["enabled"] = flag(state.queue_running != true);
    items.push_back(std::move(start));
    MenuNode stop = entry_node(state, stop_queue);
    stop.properties["enabled"] = flag(state.queue_running != false);
    items.push_back(std::move(stop));
    items.push_back(entry_node(state, options));
    items.push_back(separator(15));
    items.push_back(entry_node(state, exit));
    return root;
}

// Depth first, the node itself included. The pointer leads into `tree` and dies when that tree is
// replaced.
const MenuNode* find_node(const MenuNode& tree, int id) {
    if (tree.id == id) return &tree;
    for (const auto& child : tree.children) {
        if (const MenuNode* found = find_node(child, id)) return found;
    }
    return nullptr;
}

// `state` has to be the one the panel's tree was built from, because download entries are found by
// position.
std::optional<TrayEvent> command_of_entry(const MenuState& state, int id) {
    using namespace entry;
    switch (id) {
        case open: return TrayEvent{TrayCommand::Show, 0};
        case add_url: return TrayEvent{TrayCommand::AddUrl, 0};
        case batch: return TrayEvent{TrayCommand::Batch, 0};
        case batch_clipboard: return TrayEvent{TrayCommand::BatchClipboard, 0};
        case turn_on: return TrayEvent{TrayCommand::LimiterOn, 0};
        case turn_off: return TrayEvent{TrayCommand::LimiterOff, 0};
        case scheduler: return TrayEvent{TrayCommand::Scheduler, 0};
        case start_queue: return TrayEvent{TrayCommand::StartQueue, 0};
        case stop_queue: return TrayEvent{TrayCommand::StopQueue, 0};
        case options: return TrayEvent{TrayCommand::Options, 0};
        case exit: return TrayEvent{TrayCommand::Exit, 0};
        default: break;
    }
    // Separators, sub-menus and the root have ids below 100 and end here, as do negative ids,
    // before the subtraction could wrap.
    if (id < first_download_id) return std::nullopt;
    const auto index = static_cast<std::size_t>(id - first_download_id);
    if (index >= state.downloads.size()) return std::nullopt;
    // Entry 101 gives index 1, and the event carries that download's own id, which stays
    // meaningful when the list shifts.
    return TrayEvent{TrayCommand::ShowDownload, state.downloads[index].id};
}

// One download replaced by another keeps the shape, as the new one takes over the same id; one
// more or one fewer changes it.
bool same_shape(const MenuNode& a, const MenuNode& b) {
    if (a.id != b.id || a.children.size() != b.children.size()) return false;
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        if (!same_shape(a.children[i], b.children[i])) return false;
    }
    return true;
}

// The pointers lead into `after`, which must outlive them unmoved. Parents come before their
// children.
std::vector<const MenuNode*> changed_nodes(const MenuNode& before, const MenuNode& after) {
    std::vector<const MenuNode*> changed;
    collect_changes(before, after, changed);
    return changed;
}

}  // namespace harvel::platform::tray
