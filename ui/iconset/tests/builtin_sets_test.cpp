// The six built-in sets: which names each holds at which slot, in which
// format and in one colour, every picture drawing to something visible,
// the sizes the toolbar gets from them, and a folder set taking a
// built-in name.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "testing/temp_folder.h"
#include "ui/iconset/builtin/builtin_art.h"
#include "ui/iconset/icon_names.h"
#include "ui/widgets/images/decode_image.h"

namespace harvel::ui::themeicons {
namespace {

// What the tests compare of one picture: its format and its one-colour mark. The defaulted
// equality lets whole maps be compared at once.
struct Entry {
    bool raster = false;
    bool mono = false;
    bool operator==(const Entry&) const = default;
};
using Expected = std::map<std::pair<std::string, int>, Entry>;

constexpr Entry svg{false, false}, mono_svg{false, true}, png{true, false}, mono_png{true, true};

bool in(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
bool family(std::string_view name, std::string_view prefix) { return name.starts_with(prefix); }

// One name has PNGs in place of SVGs and two names lack the 24 slot. With 53 names that makes 53
// at 16, 51 at 24, and the 2 larger tray pictures: 106.
Expected metro() {
    Expected e;
    for (std::string_view name : icon_names) {
        const Entry entry = name == "ui-to-tray" ? mono_png : mono_svg;
        e[{std::string(name), 16}] = entry;
        if (!in(name, {"ft-disk-image", "tb-start-queue"})) e[{std::string(name), 24}] = entry;
    }
    e[{"ui-to-tray", 32}] = e[{"ui-to-tray", 48}] = mono_png;
    return e;
}

// The branches sort the names by how they are stored, and the last one takes the file types and
// categories not named before it. Two pictures for each of 53 names, and two more for each of the
// three names present at all sizes, make 106 + 6 = 112.
Expected adwaita() {
    Expected e;
    for (std::string_view n : icon_names) {
        const std::string name(n);
        if (family(n, "tb-") || family(n, "misc-") || family(n, "st-") ||
            in(n, {"cat-queues", "cat-folder-open", "ui-minimize", "ui-maximize", "ui-restore", "ui-close"})) {
            e[{name, 16}] = e[{name, 24}] = mono_svg;
        } else if (n == "ft-disk-image") {
            // The mark belongs to the single picture, not to the icon: this name is in one colour
            // at 16 and in full colour at 24.
            e[{name, 16}] = mono_svg;
            e[{name, 24}] = svg;
        } else if (in(n, {"ft-pdf", "ft-torrent"})) {
            for (int slot : icon_sizes) e[{name, slot}] = png;
        } else if (n == "ui-to-tray") {
            for (int slot : icon_sizes) e[{name, slot}] = mono_png;
        } else {
            e[{name, 16}] = png;
            e[{name, 24}] = svg;
        }
    }
    return e;
}

// The order of the branches matters. ft-pdf, ft-executable and ft-disk-image are taken out before
// the test for the whole ft- family, which would otherwise claim them as plain SVGs at both sizes.
Expected breeze() {
    Expected e;
    for (std::string_view n : icon_names) {
        const std::string name(n);
        if (n == "ft-pdf") {
            for (int slot : icon_sizes) e[{name, slot}] = png;
        } else if (n == "ui-to-tray") {
            for (int slot : icon_sizes) e[{name, slot}] = mono_png;
        } else if (in(n, {"tb-add-torrent", "tb-stop-all", "tb-start-queue", "tb-stop-queue"})) {
            // These four have no picture at 16, which takes 4 off the count: 106 + 2 + 2 − 4 =
            // 106, the second and third numbers being the extra sizes of the two PNG icons.
            e[{name, 24}] = mono_svg;
        } else if (in(n, {"cat-programs", "ft-executable", "ft-disk-image"})) {
            e[{name, 16}] = mono_svg;
            e[{name, 24}] = svg;
        } else if (family(n, "ft-") ||
                   in(n, {"tb-delete", "cat-compressed", "cat-documents", "cat-music", "cat-video", "cat-torrents",
                          "misc-remove"})) {
            e[{name, 16}] = e[{name, 24}] = svg;
        } else {
            e[{name, 16}] = e[{name, 24}] = mono_svg;
        }
    }
    return e;
}

// Shared by the three sets drawn as full-colour PNGs. They leave out the four window buttons, so
// 49 names at 4 sizes make 196.
Expected drawn_in_colour() {
    Expected e;
    for (std::string_view n : icon_names)
        if (!in(n, {"ui-minimize", "ui-maximize", "ui-restore", "ui-close"}))
            for (int slot : icon_sizes) e[{std::string(n), slot}] = png;
    return e;
}

// Reduces a registered set to the same form as the expectations, leaving the bytes aside.
Expected held(const IconSet& set) {
    Expected e;
    for (const auto& [key, image] : set.images) e[key] = Entry{image.raster, image.mono};
    return e;
}

TEST(BuiltinSets, EachSetHoldsItsNamesSlotsFormatsAndOneColourMarks) {
    const struct {
        const char* name;
        Expected expected;
        std::size_t files;
    } sets[] = {{"metro", metro(), 106},        {"adwaita", adwaita(), 112},
                {"breeze", breeze(), 106},      {"luna", drawn_in_colour(), 196},
                {"aero", drawn_in_colour(), 196}, {"aqua", drawn_in_colour(), 196}};
    std::size_t files = 0;
    for (const auto& art : icons::builtin_art_sets()) files += art.files.size();
    // The six counts below add up to this: 106 + 112 + 106 + 3 × 196 = 912. A file added to a set
    // has to be counted in both places.
    EXPECT_EQ(files, 912u);
    for (const auto& s : sets) {
        SCOPED_TRACE(s.name);
        const auto set = set_by_name(s.name);
        ASSERT_TRUE(set);
        // Checks the expectation itself against the written count, so that a slip in the rules
        // above shows apart from a slip in the set.
        EXPECT_EQ(s.expected.size(), s.files);
        // Comparing the whole maps catches a surplus picture as well as a missing one.
        EXPECT_EQ(held(*set), s.expected);
    }
}

TEST(BuiltinSets, FilesComeSlotBySlotAndEveryPngIsASquareOfItsSlot) {
    for (const auto& art : icons::builtin_art_sets()) {
        for (std::size_t i = 1; i < art.files.size(); ++i) {
            const auto& a = art.files[i - 1];
            const auto& b = art.files[i];
            // The comparison is strict, so besides the order it rules out two files of the same
            // name in one slot.
            EXPECT_TRUE(a.slot < b.slot || (a.slot == b.slot && a.file_name < b.file_name))
                << art.name << ": " << a.file_name << " then " << b.file_name;
        }
        for (const auto& file : art.files) {
            if (!file.file_name.ends_with(".png")) continue;
            // A size of 0 asks for no scaling, so the width and height checked below are the
            // file's own. SVGs are skipped above because they have no fixed pixel size to hold to
            // the slot.
            const auto own = widgets::decode_image(file.bytes, 0);
            ASSERT_TRUE(own) << art.name << "/" << file.file_name;
            EXPECT_EQ(own->width, static_cast<int>(file.slot)) << art.name << "/" << file.file_name;
            EXPECT_EQ(own->height, static_cast<int>(file.slot)) << art.name << "/" << file.file_name;
        }
    }
}

TEST(BuiltinSets, EveryPictureDrawsVisiblyAtEachSize) {
    for (const auto& art : icons::builtin_art_sets())
        for (const auto& file : art.files)
            for (int size : {16, 24, 32}) {
                const auto image = widgets::decode_image(file.bytes, size);
                ASSERT_TRUE(image) << art.name << "/" << file.slot << "/" << file.file_name << " at " << size;
                bool visible = false;
                // The pixels are four bytes each with alpha last, hence the start at 3 and the
                // step of 4. The loop ends at the first pixel that is not fully transparent.
                for (std::size_t i = 3; i < image->rgba.size() && !visible; i += 4) visible = image->rgba[i] != 0;
                EXPECT_TRUE(visible) << art.name << "/" << file.slot << "/" << file.file_name << " at " << size;
            }
}

// Each row names a set, an icon and a wanted size, with the slot that should serve it. The last
// row expects none, as that set has no window buttons.
TEST(BuiltinSets, TheToolbarsSizesComeFromThePresentSlots) {
    const struct {
        const char* set;
        const char* icon;
        double wanted;
        std::optional<int> slot;
    } cases[] = {
        {"breeze", "tb-add-torrent", 16, 24},  // 24 × 1.25 ≥ 16
        {"breeze", "tb-add-torrent", 32, 24},  // 30 < 32: the largest present
        {"metro", "tb-start-queue", 24, 16},   // 16 × 1.25 < 24, and 16 is all there is
        {"metro", "ui-to-tray", 35, 48},       // a PNG reaches only 1/16 further: 34 at 32
        {"luna", "ft-pdf", 48, 48},
        {"luna", "ui-close", 16, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + c.icon);
        const auto set = set_by_name(c.set);
        ASSERT_TRUE(set);
        const auto picked = pick_size(*set, c.icon, c.wanted);
        // Asserted before the sizes are compared, so that neither optional is read while empty.
        ASSERT_EQ(picked.has_value(), c.slot.has_value());
        if (picked) {
            EXPECT_EQ(picked->size, *c.slot);
        }
    }
}

// The folder set is registered under the built-in name, and nothing here puts the former one back.
// A test that reads the built-in metro from the registry therefore has to run before this one in
// the same process.
TEST(BuiltinSets, AFolderSetNamedMetroReplacesTheBuiltInOne) {
    const auto built_in = set_by_name("metro");
    ASSERT_TRUE(built_in);
    testing::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "16");
    // The path gives both the slot and the icon. The SVG has no shapes, which does not matter
    // here, as the test counts pictures and draws none.
    folder.write("16/tb-stop.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"/>)");
    ASSERT_TRUE(load_folder_set("metro", folder.path(), true));
    const auto replaced = set_by_name("metro");
    ASSERT_TRUE(replaced);
    // One picture and not 107: the folder's set takes the place of the built-in one and is not
    // merged with it.
    EXPECT_EQ(replaced->images.size(), 1u);
    EXPECT_EQ(built_in->images.size(), 106u);  // a holder keeps the former set
}

}  // namespace
}  // namespace harvel::ui::themeicons
