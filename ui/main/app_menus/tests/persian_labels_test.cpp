// In Persian every fixed label of every menu has its translation with the
// context "menu" (names of languages and renderers stay as written), and
// the queue entries read the translated template and queue name.

#include <gtest/gtest.h>

#include <set>

#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/main/app_menus/bar_menus.h"
#include "ui/main/app_menus/context_menus.h"
#include "ui/main/app_menus/queue_entries.h"
#include "ui/main/app_menus/tests/menu_fixture.h"
#include "ui/main/app_menus/toolbar_entries.h"

namespace harvel::ui::app_menus {
namespace {

using namespace test;

// The interface language is set outside the test object and would carry over to later tests.
// Putting "en" back in the destructor covers a failed test too, since the fixture is destroyed
// either way.
class InPersian : public ::testing::Test {
protected:
    InPersian() { i18n::set_ui_language("fa"); }
    ~InPersian() override { i18n::set_ui_language("en"); }
};

// Gathers the labels of a whole menu tree, submenu titles included. The set keeps one copy of a
// label that several menus share.
void collect(const MenuEntries& entries, std::set<std::string>& labels) {
    for (const MenuEntry& entry : entries) {
        // Percentages are numbers in the interface's own digits.
        const bool number = entry.command.kind == app::CommandKind::InterfaceSize;
        if (entry.kind != chrome::MenuItemKind::separator && !number) labels.insert(entry.label);
        collect(entry.items, labels);
    }
}

TEST_F(InPersian, EveryFixedLabelIsTranslated) {
    // A stored Direct3D choice while the fixture says OpenGL is drawing makes the restart note
    // appear, so its text is collected too.
    List list;
    list.items = {row(1, model::Status::Stopped, Kind::torrent), row(2, model::Status::Complete)};
    list.selected = {1};
    list.settings.renderer = model::Backend::Direct3d;
    std::set<std::string> labels;
    for (std::size_t menu = 0; menu < 5; ++menu) collect(menu_entries(list.facts(), menu), labels);
    collect(download_menu(list.facts(), true, 1), labels);
    collect(download_menu(list.facts(), true, 2), labels);
    collect(background_menu(list.facts()), labels);
    collect(torrent_button_menu(), labels);
    // The buttons are all disabled, which does not matter here: collect takes labels whether or
    // not an entry can be chosen.
    std::array<bool, chrome::toolbar_button_count> enabled{};
    collect(toolbar_overflow_menu(list.facts(), chrome::toolbar_buttons(enabled)), labels);
    collect(drop_target_menu(), labels);
    collect(tree_node_menu(list.facts(), model::View::of_queue(0)), labels);
    collect(tree_node_menu(list.facts(), model::View{}), labels);
    // The view menu is built a second time with both flags false, so wording that depends on them
    // is checked as well.
    list.settings.always_dark = false;
    list.categories_shown = false;
    collect(view_menu(list.facts()), labels);
    const std::set<std::string> kept{"English", "فارسی", "OpenGL", "Direct3D"};
    // A label passes when its translation has right-to-left letters; one that comes back in Latin
    // letters alone fails and is printed.
    for (const std::string& label : labels) {
        if (kept.contains(label)) continue;
        EXPECT_TRUE(i18n::has_rtl_letters(i18n::tr_ctx("menu", label))) << "not translated: " << label;
    }
}

TEST_F(InPersian, QueueEntriesReadTheTranslatedName) {
    const std::vector<model::Queue> queues{queue(std::string(model::main_queue_name))};
    // Two fragments are searched for instead of comparing the whole label, so the template may
    // place other text or marks around the name.
    const std::string label = queue_start_stop_entries(queues, true).at(0).label;
    EXPECT_NE(label.find("شروع"), std::string::npos) << label;
    EXPECT_NE(label.find("صف اصلی دانلود"), std::string::npos) << label;
}

}  // namespace
}  // namespace harvel::ui::app_menus
