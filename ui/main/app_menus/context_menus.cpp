/*
 * Builds the menus opened by a right click or a drop-down button, as lists of entries carrying
 * commands. The row menu first settles which rows it acts on, derives facts from them and enables
 * its entries by those facts, then removes or adds entries for a gallery or a torrent. The tree
 * menus go through tree_node_menu, which sends a node to either the queue or the category builder.
 * Commands name queues and columns by index, so an index must mean the same thing to the receiver
 * as it did when the menu was built.
 */
#include "ui/main/app_menus/context_menus.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/queues/queue_offer.h"
#include "app/selection/target_rows.h"
#include "model/records/layout.h"
#include "ui/main/app_menus/queue_entries.h"
#include "ui/main/app_menus/target_facts.h"
#include "ui/main/menus/list_entries.h"

namespace harvel::ui::app_menus {

namespace {

using K = app::CommandKind;

// A queue lists its members by id, so this is a linear search through the ids.
bool in_queue(const model::Queue& queue, std::uint64_t id) {
    return std::find(queue.items.begin(), queue.items.end(), id) != queue.items.end();
}

// Each entry carries the queue's index in facts.queues, not its place in the submenu. If queues 0,
// 1 and 2 exist and 1 is not offered, the remaining two entries still send 0 and 2.
MenuEntries queue_submenu(const MenuFacts& facts, std::span<const model::Item* const> targets,
                          const TargetFacts& facts_of_targets) {
    MenuEntries entries{item("&Create new queue", K::NewQueue)};
    for (std::size_t i = 0; i < facts.queues.size(); ++i) {
        const model::Queue& queue = facts.queues[i];
        // With no targets there is nothing to test a queue against, so every queue is listed;
        // download_menu disables the whole submenu in that case.
        if (!targets.empty() && !app::queue_offered_for(targets, facts_of_targets.all_complete, true, queue)) continue;
        entries.push_back(item(lasting_label(queue_name_label(queue.name)), queue_command(K::AddToQueue, i)));
    }
    return entries;
}

// The torrent's own actions: none starts while another works on it, and
// only a torrent the session has live can be announced again.
MenuEntry torrent_submenu(const MenuFacts& facts, const model::Item& row) {
    // row.torrent is read without a check here, so the caller must pass a torrent's row;
    // download_menu does so only when single_torrent is set.
    const bool busy = facts.torrents_busy.contains(row.torrent->hash);
    const bool live = facts.torrents_live.contains(row.torrent->hash);
    const bool in_order = row.torrent->in_order;
    // The stored ends_first may be on while in_order is off. The entry is then both disabled and
    // unchecked, since the option counts only when pieces are taken in order.
    const bool ends_first = in_order && row.torrent->ends_first;
    return submenu("&Torrent", {
                                  item("&Files...", K::TorrentFiles),
                                  separator(),
                                  item("Re&check files", K::TorrentRecheck, !busy && row.status != model::Status::Queued),
                                  item("&Reannounce", K::TorrentReannounce, !busy && live),
                                  item("Add &trackers...", K::TorrentAddTrackers, !busy),
                                  separator(),
                                  item("&Download in order", K::TorrentInOrder, true, in_order),
                                  item("First and &last pieces first", K::TorrentEndsFirst, in_order, ends_first),
                                  separator(),
                                  item("Copy &magnet link", K::TorrentCopyMagnet),
                              });
}

// A missing index and one past the end both give a null queue: with three queues, index 3 is
// treated like the "Queues" node. The pointer refers into facts.queues and is used only while this
// menu is built.
MenuEntries queue_node_menu(const MenuFacts& facts, std::optional<std::uint64_t> index) {
    const model::Queue* queue = index && *index < facts.queues.size() ? &facts.queues[*index] : nullptr;
    // On the "Queues" node there is no queue to act on.
    const auto on_queue = [&](std::string label, K kind, bool enabled) {
        // `*index` is read only when a queue was found, which guarantees that the index has a
        // value. Without a queue, `enabled` is ignored and the entry is disabled with no command.
        return queue ? item(std::move(label), queue_command(kind, *index), enabled) : item(std::move(label), K::None, false);
    };
    // The two built-in queues can't be deleted.
    const bool builtin = !queue || *index < 2;
    // `builtin` is also true when there is no queue, so the Delete line reaches `queue->running`
    // only with a real one. A running queue at index 2 gets Stop enabled, but Start and Delete
    // disabled until it stops.
    return {
        on_queue("&Start now", K::StartQueue, queue && !queue->running),
        on_queue("S&top", K::StopQueue, queue && queue->running),
        separator(),
        on_queue("&Edit queue", K::EditQueue, true),
        on_queue("Sc&hedule", K::ScheduleQueue, true),
        separator(),
        builtin ? item("&Delete", K::None, false) : on_queue("&Delete", K::DeleteQueue, !queue->running),
        item("&Create new queue", K::NewQueue),
    };
}

// The command carries a copy of the category itself rather than an index. An enabled entry
// dereferences `category`, so any condition passed as `enabled` must be false when there is none.
MenuEntries category_node_menu(const std::optional<model::Category>& category) {
    const auto on_category = [&](std::string label, K kind, bool enabled) {
        if (!enabled) return item(std::move(label), K::None, false);
        app::Command sent = command(kind);
        sent.category = *category;
        return item(std::move(label), std::move(sent));
    };
    const bool exists = category.has_value();
    // `exists` comes first because the later tests dereference the category. The General and
    // Torrents categories can be browsed and have their properties opened, but not deleted.
    const bool deletable =
        exists && category->kind != model::CategoryKind::General && category->kind != model::CategoryKind::Torrents;
    return {
        on_category("&Browse", K::Browse, exists),
        on_category("&Properties", K::CategoryProps, exists),
        separator(),
        item("&Add category", K::AddCategory),
        on_category("&Delete", K::DeleteCategory, deletable),
    };
}

}  // namespace

// The entries are laid out once for the ordinary case and then adjusted, so the separators and
// order above the adjustments also serve galleries and torrents.
MenuEntries download_menu(const MenuFacts& facts, bool from_row, std::uint64_t id) {
    // With `from_row` off the selection isn't consulted at all, so selected rows don't enable
    // anything.
    const std::vector<const model::Item*> targets =
        from_row ? app::selection::target_rows(facts.items, facts.selected, true, id) : std::vector<const model::Item*>{};
    const TargetFacts t = target_facts(targets);
    // One target in one queue is enough to turn "Add to queue" into "Move to queue" and to enable
    // "Delete from queue". No targets gives false.
    const bool queued = std::any_of(facts.queues.begin(), facts.queues.end(), [&](const model::Queue& queue) {
        return std::any_of(targets.begin(), targets.end(),
                           [&](const model::Item* row) { return in_queue(queue, row->id); });
    });
    // The two double-click choices use this value and its opposite, so exactly one is marked.
    const bool opens = facts.settings.double_click_open;
    MenuEntries entries{
        item("&Open", K::Open, t.single_complete),
        item("Open &with...", K::OpenWith, t.single_complete),
        item("Open &folder", K::OpenFolder, t.single_complete || (t.single && t.single_torrent)),
        separator(),
        item("Move/Re&name (Ctrl-M)", K::MoveRename, t.movable),
        separator(),
        item("R&edownload", K::Redownload, t.single_plain),
        separator(),
        item("&Resume Download", K::Resume, t.startable),
        item("&Stop Download", K::Stop, t.running),
        separator(),
        item("Refresh download &address", K::RefreshAddress, t.single_idle && !t.single_complete),
        item("&Verify checksum...", K::VerifyChecksum, t.single),
        item("E&xtract", K::Extract, t.extractable),
        separator(),
        item("Re&move", K::Remove, t.idle),
        item("Remove with f&iles", K::RemoveWithFiles, t.idle),
        separator(),
        submenu(queued ? "Move to &queue" : "Add to &queue", queue_submenu(facts, targets, t), !targets.empty()),
        item("&Delete from queue", K::RemoveFromQueue, queued),
        separator(),
        submenu("On Dou&ble click", {choice("&Open", flag_command(K::DoubleClickOpen, true), opens),
                                    choice("&Properties", flag_command(K::DoubleClickOpen, false), !opens)}),
        separator(),
        item("&Properties", K::Properties, t.single),
    };
    if (t.single_gallery) {
        // A gallery is a folder of many files whose addresses gallery-dl
        // finds each run: no one address to refresh, no one file to check.
        std::erase_if(entries, [](const MenuEntry& entry) {
            // Entries are matched by command rather than by label, so rewording or translating a
            // label doesn't affect the removal.
            return entry.command.kind == K::RefreshAddress || entry.command.kind == K::VerifyChecksum;
        });
    }
    // The Torrent submenu goes right after the checksum entry, which must still be in the list.
    // The gallery step above removes that entry, so a single row must not count as both a gallery
    // and a torrent.
    if (t.single_torrent) {
        const auto verify = std::find_if(entries.begin(), entries.end(),
                                         [](const MenuEntry& entry) { return entry.command.kind == K::VerifyChecksum; });
        // The submenu describes the first target, which is the only one when single_torrent holds.
        entries.insert(std::next(verify), torrent_submenu(facts, *targets.front()));
    }
    return entries;
}

// Clear all filters is enabled only while a filter is set. Select all depends on visible rows, so
// it goes off when a filter hides everything.
MenuEntries background_menu(const MenuFacts& facts) {
    const bool any_complete = std::any_of(facts.items.begin(), facts.items.end(), [](const model::Item& row) {
        return row.status == model::Status::Complete;
    });
    return {
        item("Add &new download...", K::AddUrl),
        separator(),
        item("Select &all", K::SelectAll, !facts.visible_ids.empty()),
        arrange_menu(facts.sort),
        item("Clear all &filters", K::ClearFilters, facts.any_filter),
        separator(),
        item("&Delete All Completed", K::DeleteCompleted, any_complete),
    };
}

// The numbers sent are column indexes in the order of column_menu_labels, not places in this menu,
// which is why Date Added (8) stands before Description (7).
MenuEntry arrange_menu(const std::optional<model::ColumnSort>& sort) {
    const auto by = [&](std::string label, std::uint64_t column) {
        // The sort's first element is its column, so sorting by column 2 checks By Size. With no
        // sort, Order Of Addition is checked; a sort by a column not listed here, such as 1,
        // checks nothing.
        return item(std::move(label), number_command(K::Arrange, column), true,
                    sort && std::get<0>(*sort) == column);
    };
    return submenu("A&rrange files", {
                                        item("By &Order Of Addition", K::Arrange, true, !sort),
                                        by("By &File Name", 0),
                                        by("By &Size", 2),
                                        by("By Stat&us", 3),
                                        by("By &Time Left", 4),
                                        by("By Transfer &Rate", 5),
                                        by("By &Last Try Date", 6),
                                        by("By Date &Added", 8),
                                        by("By &Description", 7),
                                        item("By Save &Path", K::None, false),
                                        item("By R&eferer", K::None, false),
                                        item("By Parent &Web Page", K::None, false),
                                    });
}

// The columns as the header menu's rows, each with its letter.
constexpr std::array<std::string_view, model::column_count> column_menu_labels{
    "File &Name",   "&Queue",  "&Size",   "S&tatus", "Time &left", "Transfer rat&e", "Last Try &Date",
    "Descr&iption", "&Added", "S&ource", "&Peers",  "S&hare ratio", "&Upload speed"};

// The chrome decides which rows the menu has and their state; this turns each row into an entry
// with an App command and, for columns, a label with an access key.
MenuEntries column_menu(const MenuFacts& facts) {
    const std::vector<std::string> names(model::column_titles.begin(), model::column_titles.end());
    MenuEntries entries;
    for (const auto& row : chrome::column_menu_entries(names, facts.columns_shown, facts.any_filter)) {
        using Kind = chrome::ColumnMenuCommand::Kind;
        // Anything that is neither a column toggle nor a filter clear becomes ResetColumns, so a
        // new kind of row command needs its own case here. A separator gets a command too, but it
        // is dropped below.
        app::Command sent = row.command.kind == Kind::toggle_column ? number_command(K::ToggleColumn, row.command.column)
                            : row.command.kind == Kind::clear_filters ? command(K::ClearFilters)
                                                                      : command(K::ResetColumns);
        // Separators are handled first so that whatever command such a row holds never shapes an
        // entry.
        if (row.kind == chrome::MenuItemKind::separator) {
            entries.push_back(separator());
        } else if (row.command.kind == Kind::toggle_column && row.command.column < column_menu_labels.size()) {
            // The label is looked up by column index, so the table must keep the model's column
            // order. The bounds test above sends a column beyond the table to the branch that uses
            // the row's own label.
            entries.push_back(item(std::string(column_menu_labels[row.command.column]), std::move(sent), row.enabled,
                                   row.checked));
        } else {
            // Rows without a label in the table, such as the filter and reset ones, keep the
            // chrome's wording.
            entries.push_back(item(lasting_label(row.label), std::move(sent), row.enabled, row.checked));
        }
    }
    return entries;
}

MenuEntries torrent_button_menu() {
    return {
        item("Open &torrent file...", K::OpenTorrentFile),
        item("Add &magnet link...", K::AddMagnet),
        item("&RSS feeds...", flag_command(K::RssFeeds, false)),
        separator(),
        item("Torrent setti&ngs...", K::TorrentSettings),
    };
}

// `start` is passed straight on, so these entries match the Start queue and Stop queue submenus of
// the Downloads menu.
MenuEntries queue_button_menu(const MenuFacts& facts, bool start) {
    return queue_start_stop_entries(facts.queues, start);
}

// Hide sends a toggle, not an explicit "off", so it hides the target only because the menu belongs
// to one that is showing.
MenuEntries drop_target_menu() {
    return {
        item("&Show Harvel", K::ShowMain),
        item("&Add new download", K::AddUrl),
        separator(),
        item("&Hide drop target", K::ToggleDropTarget),
    };
}

// The missing node is dealt with first, since the later lines dereference it. An All node is
// passed on as no category, which leaves Add category as the only enabled entry.
MenuEntries tree_node_menu(const MenuFacts& facts, const std::optional<model::View>& node) {
    if (!node) return queue_node_menu(facts, std::nullopt);
    if (node->kind == model::ViewKind::Queue) return queue_node_menu(facts, node->queue);
    return category_node_menu(node->kind == model::ViewKind::All ? std::nullopt : node->category);
}

}  // namespace harvel::ui::app_menus
