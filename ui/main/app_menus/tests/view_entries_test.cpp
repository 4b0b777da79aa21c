// The look submenus on their own: the interface size nearest the zoom
// (ties to the smaller), labelled as percentages; "Draw &with" with its one
// working choice and the note shown when the stored choice waits for a
// restart; the Theme submenu's groups: the system's looks, the drawn
// built-ins, the folder's files (no line without any), adding and opening.

#include <gtest/gtest.h>

#include "ui/main/app_menus/tests/menu_fixture.h"
#include "ui/main/app_menus/menu_facts.h"
#include "ui/main/app_menus/view_entries.h"

namespace harvel::ui::app_menus {
namespace {

using namespace test;
using Labels = std::vector<std::string>;

TEST(InterfaceSize, NearestSizeIsChosen) {
    const struct {
        double zoom;
        std::uint16_t chosen;
    } cases[] = {{1.12, 110}, {1.175, 120}, {1.05, 100}, {1.0, 100}, {0.5, 100},
                 {1.5, 150},  {3.0, 200},   {1.13, 115}, {-1, 100}, {50, 200}};
    for (const auto& c : cases) {
        EXPECT_EQ(nearest_interface_size(c.zoom), c.chosen) << c.zoom;
        std::size_t chosen = 0;
        for (const MenuEntry& entry : interface_size_entries(c.zoom)) {
            if (entry.checked) {
                ++chosen;
                EXPECT_EQ(entry.command.number, c.chosen) << c.zoom;
            }
        }
        EXPECT_EQ(chosen, 1u) << c.zoom;
    }
    EXPECT_EQ(labels(interface_size_entries(1)), (Labels{"100%", "110%", "115%", "120%", "125%", "150%", "175%", "200%"}));
}

TEST(DrawWith, OnlyOpenGlCanBeChosen) {
    using B = model::Backend;
    const struct {
        std::optional<B> setting;
        std::optional<B> drawing;
        bool opengl_chosen;
        bool note;
    } cases[] = {
        {std::nullopt, B::OpenGl, true, false},
        {B::OpenGl, B::OpenGl, true, false},
        {B::Direct3d, B::OpenGl, false, true},  // a stored choice from elsewhere waits for a restart
        {B::Vulkan, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        const MenuEntries entries = draw_with_entries(c.setting, c.drawing);
        EXPECT_EQ(at(entries, {"OpenGL"}).checked, c.opengl_chosen);
        EXPECT_TRUE(at(entries, {"OpenGL"}).enabled);
        EXPECT_FALSE(at(entries, {"Direct3D"}).enabled);
        EXPECT_EQ(at(entries, {"Direct3D"}).checked, !c.opengl_chosen);
        EXPECT_EQ(entries.size(), c.note ? 4u : 2u);
        if (c.note) {
            EXPECT_EQ(entries.back().label, "Applies the next time Harvel starts");
            EXPECT_FALSE(entries.back().enabled);
        }
    }
}

TEST(ThemeEntries, GroupsInOrderAndNamesShowAsWritten) {
    const std::vector<ThemeChoice> builtins{{"classic", "Classic"}};
    EXPECT_EQ(labels(theme_entries(builtins, {}, "classic")),
              (Labels{"Classic", "", "&Add a theme file…", "&Open themes folder"}));
    const std::vector<ThemeChoice> all{{"classic", "Classic"}, {"native", "Native"}, {"high-contrast", "High contrast"},
                                       {"metro", "Metro"}};
    EXPECT_EQ(labels(theme_entries(all, {}, "metro")),
              (Labels{"Classic", "Native", "High contrast", "", "Metro", "", "&Add a theme file…", "&Open themes folder"}));
    EXPECT_TRUE(theme_entries(all, {}, "metro")[4].checked);
    const std::vector<app::lookwatch::ThemeEntry> files{{"Salt & Pepper", "/t/salt.toml"}};
    const MenuEntries entries = theme_entries(builtins, files, "missing");
    EXPECT_EQ(entries[2].label, "Salt && Pepper");
    for (const MenuEntry& entry : entries) EXPECT_FALSE(entry.checked) << entry.label;
}

TEST(ThemeEntries, TheWatchOffersItsFilesOnly) {
    using app::lookwatch::ThemeEntry;
    EXPECT_TRUE(theme_files_on_offer(std::nullopt).empty());
    // The watch lists the built-ins first, without a file.
    const app::lookwatch::ThemeFileSnapshot seen{
        .themes = {{"classic", ""}, {"pywal", "/w/colors.json"}, {"sunset", "/t/sunset.toml"}},
        .in_use = std::nullopt,
        .result = std::nullopt};
    EXPECT_EQ(theme_files_on_offer(seen),
              (std::vector<ThemeEntry>{{"pywal", "/w/colors.json"}, {"sunset", "/t/sunset.toml"}}));
}

}  // namespace
}  // namespace harvel::ui::app_menus
