// Theme files read from the fixture themes folder: built-ins first,
// inheritance and its limits, every message a file earns, schemes, the
// theme list, and ids that try to leave the folder.

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/temp_folder.h"
#include "ui/iconset/icon_set.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/derive_palette.h"
#include "ui/theme/files/builtin_texts.h"
#include "ui/theme/files/theme_file.h"

namespace harvel::ui::theme {
namespace {

// The list test names this folder's themes one by one, so a theme file added to the fixtures also
// belongs in its expected ids.
const std::filesystem::path folder = std::filesystem::path(HARVEL_TEST_DATA) / "themes";

// Reads at depth 0, as for a theme asked for directly. A failed read is recorded with its message
// but doesn't stop the test: the caller gets an empty Loaded, so its later checks fail on values
// instead of touching a result that isn't there.
themefile::Loaded read(std::string_view id) {
    std::optional<themefile::ThemeSource> source;
    auto loaded = themefile::theme_file_read(folder, id, 0, source);
    EXPECT_TRUE(loaded.has_value()) << id << ": " << (loaded ? "" : loaded.error());
    return loaded ? std::move(*loaded) : themefile::Loaded{};
}

// The counterpart of read for themes that must fail: gives the fatal message, or "(loaded)" when
// the read succeeded, so a comparison shows which of the two happened.
std::string failure(std::string_view id) {
    std::optional<themefile::ThemeSource> source;
    auto loaded = themefile::theme_file_read(folder, id, 0, source);
    return loaded ? "(loaded)" : loaded.error();
}

// Finds the already parsed record, unlike themefile::builtin, which parses a text. An unknown id
// fails the test and gives the classic record, so the reference is valid either way.
const Theme& builtin(std::string_view id) {
    for (const Theme* theme : builtins()) {
        if (theme->id == id) return *theme;
    }
    ADD_FAILURE() << id;
    return classic_theme();
}

TEST(themefile_builtins, nine_in_order_and_load_without_messages) {
    const std::vector<std::string> ids{"classic", "high-contrast", "metro", "adwaita", "breeze",
                                       "luna",    "aero",          "aqua",  "emerald"};
    std::vector<std::string> seen;
    for (const Theme* theme : builtins()) seen.push_back(theme->id);
    EXPECT_EQ(seen, ids);
    // The texts are parsed again because the finished records carry no messages.
    for (const auto& [id, text] : builtin_texts()) {
        std::vector<std::string> messages;
        const Theme theme = themefile::builtin(id, text, &messages);
        // A text that can't be a theme gives back the classic record, and its different id is what
        // shows the failure here.
        EXPECT_EQ(theme.id, id) << "the text did not parse";
        EXPECT_EQ(messages, std::vector<std::string>{}) << id;
    }
}

TEST(themefile_builtins, their_records) {
    EXPECT_EQ(builtin("high-contrast").sizes.focus_line, 3);
    // A built-in is laid over the classic look, so a size its text leaves out equals the classic
    // one.
    EXPECT_EQ(builtin("high-contrast").sizes.radius, classic_theme().sizes.radius);
    EXPECT_EQ(builtin("high-contrast").icons, IconMode::mono);
    EXPECT_EQ(builtin("aqua").sizes.radius_menu_item, 0);
    EXPECT_EQ(builtin("aqua").sizes.radius_flyout, 6);
    EXPECT_EQ(builtin("emerald").icon_set, "metro");
    EXPECT_EQ(builtin("luna").controls.caption, 4);
    EXPECT_EQ(builtin("luna").name, "Luna");
    EXPECT_EQ(color_hex(builtin("luna").light.caption), "#0a54e0");
    // Eight digits because the colour is translucent: the last two are alpha, 0x26 = 38 of 255,
    // about 15 %. An opaque colour, as above, prints six.
    EXPECT_EQ(color_hex(builtin("metro").dark.caption_hot), "#ffffff26");
}

TEST(themefile_read, built_ins_win_over_files) {
    // aero.toml in the folder is broken on purpose: it is never read.
    const auto aero = read("aero");
    EXPECT_EQ(aero.theme, builtin("aero"));
    EXPECT_TRUE(aero.messages.empty());
    // A path is reduced to its stem and folder, so even the full path of an existing aero.toml
    // ends at the id "aero" and its built-in.
    const auto by_path = themefile::load((folder / "aero.toml").string());
    ASSERT_TRUE(by_path);
    EXPECT_EQ(by_path->theme, builtin("aero"));
}

TEST(themefile_read, toml_before_json_also_by_path) {
    EXPECT_EQ(read("mytheme").theme.name, "From TOML");
    // The path names the .json file, but the read starts again from the stem "mytheme", where the
    // .toml file is tried first.
    const auto by_path = themefile::load((folder / "mytheme.json").string());
    ASSERT_TRUE(by_path);
    EXPECT_EQ(by_path->theme.name, "From TOML");
}

TEST(themefile_read, inheritance) {
    const auto night = read("night-luna");
    // Comparing the whole record proves that nothing but the id and the name differs from the
    // parent.
    Theme expected = builtin("luna");
    expected.id = "night-luna";
    expected.name = "Night Luna";
    EXPECT_EQ(night.theme, expected);
    const auto nine = read("nine-1");
    // The look travels up the whole chain from the built-in at its end, while the name checked
    // next stays the theme's own.
    EXPECT_EQ(nine.theme.light, builtin("aero").light);
    EXPECT_EQ(nine.theme.name, "nine-1");
    // The message names the theme at which the count stopped, not the one asked for.
    EXPECT_EQ(failure("ten"), "nine-9: too many themes inherit one another");
    // A loop earns the same message as a chain that is too long. With loop-a at depth 0, loop-b
    // sits at the odd depths, and the limit is met at one of those.
    EXPECT_EQ(failure("loop-a"), "loop-b: too many themes inherit one another");
    // Inheriting oneself has its own message and doesn't run on to the depth limit.
    EXPECT_EQ(failure("selfish"), "selfish: a theme can't inherit itself");
    EXPECT_EQ(failure("nothing-here"), "nothing-here: no such theme");
}

TEST(themefile_read, ids_never_leave_the_folder) {
    // An id is judged by its text, not by where it would lead: "../themes/mytheme" comes back to a
    // theme that exists, and "own-icons/theme" stays inside the folder, yet both are refused. The
    // empty id and a leading "-" are refused the same way.
    for (std::string_view id : {"../themes/mytheme", "own-icons/theme", "..", "a\\b", "/etc/passwd", "", "-x"}) {
        EXPECT_EQ(failure(id), std::string(id) + ": no such theme") << id;
    }
    // No file has this name, so load takes the text for an id, and the rule for ids applies.
    EXPECT_EQ(themefile::load("../x").error(), "../x: no such theme");
}

TEST(themefile_read, every_message_while_the_rest_applies) {
    const auto loaded = read("messages");
    // Compared as a whole, so the order counts too: seeds first, then the other keys, the one line
    // of unknown keys, and last the contrast repairs, which need the finished colours. The shared
    // colour table feeds both palettes, and its fault is told twice.
    const std::vector<std::string> expected{
        "seeds.text: \"black\" is not a colour",
        "contrast: \"normal\" or \"high\"",
        "colours: not a table",
        "colours: not a table",
        "controls.check: \"round\" is not a style of it",
        "icon-set: a set's name",
        "icons: \"Mono\" is not color, mono or accent",
        "light.dark: true or false",
        "light.segments.done: one colour or a list of 13 colours",
        "light.text: \"#12\" is not a colour (#rrggbb or #rrggbbaa)",
        "sizes.radius: 401 is not a size",
        "sizes.radius.part: \"3\" is not a size",
        // The keys no table knows: one line, whatever their number.
        "4 keys are not theme keys: seeds.bright, light.Window, sizes.width, unknown",
        // The colours re-derived for the classic window no longer read on #abcdef.
        "contrast: light.link #db0000 made #af0000 to read at 4.5:1",
        "contrast: light.accent #ff0000 made #df0000 to read at 3:1",
        "contrast: light.error #c42b1c made #ac0c00 to read at 4.5:1",
        "contrast: light.warning #9d5d00 made #824200 to read at 4.5:1",
        "contrast: light.success #0f7b0f made #006300 to read at 4.5:1",
    };
    EXPECT_EQ(loaded.messages, expected);
    const Theme& theme = loaded.theme;
    EXPECT_EQ(theme.name, "Messages");
    // A refused key costs only itself: controls.check was turned down, yet the caption from the
    // same table applies.
    EXPECT_EQ(theme.controls.caption, 6);
    // Zero is a valid size, and the next check shows that fractions are kept.
    EXPECT_EQ(theme.sizes.border, 0);
    EXPECT_EQ(theme.sizes.focus_line, 3.5F);
    // 401 is refused as no size at all, so the classic radius stays. A number such as 400 for a
    // font still counts as a size and is held to its range instead.
    EXPECT_EQ(theme.sizes.radius, classic_theme().sizes.radius);
    EXPECT_EQ(color_hex(theme.light.window), "#abcdef");
    // The accent seed re-derived both palettes (its message names the
    // derived #ff0000); the selection stayed.
    EXPECT_EQ(color_hex(theme.dark.accent), color_hex(derive_palette({.selection = classic_theme().dark.selection,
                                                                      .background = classic_theme().dark.window,
                                                                      .surface = classic_theme().dark.field,
                                                                      .header = classic_theme().dark.header,
                                                                      .text = classic_theme().dark.text,
                                                                      .accent = rgb(255, 0, 0),
                                                                      .error = classic_theme().dark.error,
                                                                      .warning = classic_theme().dark.warning,
                                                                      .success = classic_theme().dark.success})
                                                           .accent));
    // A new accent seed re-derives what depends on the accent; the selection is a seed of its own
    // and keeps its classic value.
    EXPECT_EQ(theme.light.selection, classic_theme().light.selection);
    // Index 12 is the last of the 13 colours, so this shows that the list was read to its end.
    EXPECT_EQ(theme.light.segments_start[12], rgb(0, 255, 0));
    // The refused segments.done must not blank the segments.
    EXPECT_NE(theme.light.segments_done[0], black);
}

// A file that would leave the window unreadable: its texts are raised to
// their floors on the face it set, its sizes held to their ranges, each
// with a message naming the key.
TEST(themefile_read, unreadable_colours_and_sizes_are_repaired) {
    // Files written here stay out of the fixture folder, whose exact contents the list test
    // checks.
    testing::TempFolder themes;
    themes.write("faint.toml", R"(
[light]
window = "#ffffff"
text = "#fafafa"
link = "#f0f0ff"
[dark]
text = "#383838"
[sizes]
"font.ui" = 0
"font.body" = 400
"list.row" = 17
)");
    std::optional<themefile::ThemeSource> source;
    const auto loaded = themefile::theme_file_read(themes.path(), "faint", 0, source);
    ASSERT_TRUE(loaded) << loaded.error();
    const Theme& theme = loaded->theme;
    // The file's light text, #fafafa on white, starts at about 1.04:1, far below the floor of
    // 4.5:1.
    for (const Palette* palette : {&theme.light, &theme.dark}) {
        EXPECT_GE(contrast_ratio(palette->text, palette->window), 4.5F);
        EXPECT_GE(contrast_ratio(palette->link, palette->window), 4.5F);
    }
    // 0 is lifted to the lower bound and 400 brought down to the upper one; 17 lies within its
    // range, stays as written and earns no message.
    EXPECT_EQ(theme.sizes.font_ui, 6);
    EXPECT_EQ(theme.sizes.font_body, 48);
    EXPECT_EQ(theme.sizes.list_row, 17);
    std::vector<std::string> lines;
    for (const auto& message : loaded->messages) {
        // Cuts at the second space, keeping the key and the word after it: "sizes.font.ui: 0 held
        // to 6 (from 6 to 48)" becomes "sizes.font.ui: 0". The contrast lines lose their hex
        // values, so this check doesn't depend on the exact repaired shades.
        lines.push_back(message.substr(0, message.find(' ', message.find(' ') + 1)));
    }
    // font.body comes before font.ui although the file has them the other way round: size messages
    // don't follow the file's order. The dark link has no line because it needed no repair.
    EXPECT_EQ(lines, (std::vector<std::string>{"sizes.font.body: 400", "sizes.font.ui: 0", "contrast: light.text",
                                               "contrast: light.link", "contrast: dark.text"}))
        << ::testing::PrintToString(loaded->messages);
    EXPECT_EQ(loaded->messages[1], "sizes.font.ui: 0 held to 6 (from 6 to 48)");
}

TEST(themefile_read, many_unknown_keys_make_one_message) {
    testing::TempFolder themes;
    std::string text = "[colors]\n";
    // 30000 unknown roles and the unknown size below make the 30001 of the message.
    for (int i = 0; i < 30000; ++i) text += "role" + std::to_string(i) + " = \"#000000\"\n";
    text += "[sizes]\nwidth = 1\n";
    themes.write("crowded.toml", text);
    std::optional<themefile::ThemeSource> source;
    const auto loaded = themefile::theme_file_read(themes.path(), "crowded", 0, source);
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_EQ(loaded->messages.size(), 1u);
    EXPECT_TRUE(loaded->messages[0].starts_with("30001 keys are not theme keys: colors.role0, colors.role1, "))
        << loaded->messages[0];
    EXPECT_TRUE(loaded->messages[0].ends_with(", …")) << loaded->messages[0];
    // Ten names are spelled out: nine commas between them and one before the ellipsis. The message
    // stays short however many keys there are.
    EXPECT_EQ(std::ranges::count(loaded->messages[0], ','), 10);
}

TEST(themefile_read, json_and_base16_files) {
    const auto plain = read("plain");
    EXPECT_EQ(plain.messages,
              (std::vector<std::string>{"colors.warning: 5 is not a colour (#rrggbb or #rrggbbaa)",
                                        "colors.warning: 5 is not a colour (#rrggbb or #rrggbbaa)",
                                        // The one link colour can't read on the dark window.
                                        "contrast: dark.link #112233 made #697e93 to read at 4.5:1"}));
    // One link colour goes to both palettes and is then checked against each window: it reads on
    // the light one and is kept, while the dark palette gets a lighter shade.
    EXPECT_EQ(color_hex(plain.theme.light.link), "#112233");
    EXPECT_EQ(color_hex(plain.theme.dark.link), "#697e93");
    EXPECT_EQ(color_hex(plain.theme.dark.window), "#101010");
    EXPECT_EQ(plain.theme.controls.progress, 2);
    // The file's own progress style stands beside metro's caption, so setting one control leaves
    // the inherited others alone.
    EXPECT_EQ(plain.theme.controls.caption, builtin("metro").controls.caption);

    const auto ocean = read("ocean");
    EXPECT_EQ(ocean.theme.name, "Deep Ocean");
    // A Base16 scheme brings a single set of colours, so even the light palette can be a dark one,
    // and its dark flag has to say so.
    EXPECT_EQ(color_hex(ocean.theme.light.field), "#2b303b");
    EXPECT_TRUE(ocean.theme.light.dark);
}

TEST(themefile_read, own_icons_folder) {
    // Must come before the read: the theme layer reaches the icon registry only through this hook.
    set_icon_folder_loader(themeicons::load_folder_set);
    const auto own = read("own-icons");
    EXPECT_EQ(own.theme.icon_set, "own-icons");
    EXPECT_TRUE(own.messages.empty());
    EXPECT_TRUE(themeicons::set_by_name("own-icons"));
    const auto named = read("set-named");
    EXPECT_EQ(named.theme.icon_set, "breeze");
    // A theme that names an existing set uses that one, and nothing is registered under its own
    // id.
    EXPECT_FALSE(themeicons::set_by_name("set-named"));
}

TEST(themefile_list, built_ins_then_folder_by_id) {
    // Without a pywal file, so the result doesn't depend on the colours of the machine that runs
    // the test.
    const auto entries = themefile::list(folder, std::nullopt);
    std::vector<std::string> ids;
    for (const auto& entry : entries) ids.push_back(entry.id);
    // Listing doesn't resolve inheritance: themes that fail to load, such as ten, loop-a and
    // selfish, are still here. The folder's aero.toml adds no second aero, and mytheme appears
    // once for its two files.
    const std::vector<std::string> expected{
        "classic", "high-contrast", "metro", "adwaita", "breeze", "luna", "aero", "aqua", "emerald",
        "loop-a", "loop-b", "messages", "mytheme", "night-luna", "nine-1", "nine-2", "nine-3", "nine-4",
        "nine-5", "nine-6", "nine-7", "nine-8", "nine-9", "ocean", "own-icons", "plain", "selfish",
        "set-named", "ten"};
    EXPECT_EQ(ids, expected);
    const auto mytheme = std::ranges::find(entries, std::string("mytheme"), &themefile::ThemeListEntry::id);
    EXPECT_EQ(mytheme->path, folder / "mytheme.json");
    EXPECT_EQ(mytheme->name, "From JSON");
    // Entry 6 is aero: a built-in has no path, even with a file of the same id in the folder.
    EXPECT_FALSE(entries[6].path);
}

}  // namespace
}  // namespace harvel::ui::theme
