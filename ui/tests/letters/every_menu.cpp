/*
 * Builds one labelled list of the app's menus by calling the app_menus builders with a single set
 * of facts, so entries differ only by builder and by the row, flag or view passed in.
 */
#include "ui/tests/letters/every_menu.h"

#include "ui/main/app_menus/bar_menus.h"
#include "ui/main/app_menus/context_menus.h"
#include "ui/main/app_menus/toolbar_entries.h"
#include "ui/main/toolbar/toolbar_layout.h"

namespace harvel::ui::app_menus {

// Both ids go to the same download_menu call with the same flag, so the caller must pass a
// torrent's id as torrent_row for that label to hold.
std::vector<NamedMenu> every_menu(const MenuFacts& facts, std::uint64_t row, std::uint64_t torrent_row) {
    std::array<bool, chrome::toolbar_button_count> enabled{};
    // The braces above leave each flag false, so this must run before toolbar_buttons reads the
    // array below.
    enabled.fill(true);
    return {
        {"Tasks", tasks_menu(facts)},
        {"File", file_menu(facts)},
        {"Downloads", downloads_menu(facts)},
        {"View", view_menu(facts)},
        {"Help", menu_entries(facts, 4)},
        {"row", download_menu(facts, true, row)},
        {"torrent row", download_menu(facts, true, torrent_row)},
        {"list background", background_menu(facts)},
        {"columns", column_menu(facts)},
        {"Start Queue button", queue_button_menu(facts, true)},
        {"Stop Queue button", queue_button_menu(facts, false)},
        {"torrent button", torrent_button_menu()},
        {"drop target", drop_target_menu()},
        {"queue node", tree_node_menu(facts, model::View::of_queue(0))},
        {"Queues node", tree_node_menu(facts, std::nullopt)},
        {"All downloads node", tree_node_menu(facts, model::View{})},
        {"category node", tree_node_menu(facts, model::View::of_category(model::Category{}))},
        {"toolbar overflow", toolbar_overflow_menu(facts, chrome::toolbar_buttons(enabled))},
    };
}

}  // namespace harvel::ui::app_menus
