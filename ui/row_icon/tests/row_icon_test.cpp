// The icon at the start of a row on the headless harness: the rectangle
// each kind fills (mirrored right to left, snapped to the pixel grid), the
// theme's icon or the program's own picture that is drawn, read from the
// painter's record.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "i18n/ui_locale.h"
#include "ui/iconset/icon_set.h"
#include "ui/memory/widget_ui.h"
#include "ui/row_icon/row_icon.h"
#include "ui/testing/headless_window.h"
#include "ui/theme/publication.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::row_icon {
namespace {

constexpr std::string_view set_name = "row-icon-test";
// What the painter's record puts before the file name of a built-in picture; the expected names
// below are built from these two.
constexpr std::string_view silk = "bytes://../assets/icons/silk/";
constexpr std::string_view tango = "bytes://qrv/file-icon/tango/";

// A file that can't be opened gives an empty vector, not an error; SetUp checks for that.
std::vector<std::uint8_t> adwaita(std::string_view file) {
    std::ifstream in("/usr/share/icons/Adwaita/scalable/" + std::string(file), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A theme whose set has an archive, a generic file and a folder icon (real
// one-colour icons), and a renderer stand-in that counts the images.
class themeicons_row_icon : public ::testing::Test {
protected:
    // The set is registered before the theme that names it is published, and the upload hook is in
    // place before a test draws its first icon.
    void SetUp() override {
        std::vector<themeicons::FoundFile> found;
        for (auto [file, name] : {std::pair{"mimetypes/application-x-addon-symbolic.svg", "ft-archive-symbolic.svg"},
                                  {"mimetypes/text-x-generic-symbolic.svg", "ft-generic-symbolic.svg"},
                                  {"places/folder-symbolic.svg", "cat-folder-symbolic.svg"}}) {
            // The same drawing stands in for both sizes, so the small and the large kind each find
            // an entry of their own side.
            found.push_back({name, 16, adwaita(file)});
            found.push_back({name, 32, adwaita(file)});
            // A fatal failure here leaves SetUp and skips the test's body, but TearDown still runs
            // and must cope with a set that was not registered.
            ASSERT_FALSE(found.back().content.empty()) << file << ": adwaita-icon-theme is installed by scripts/setup";
        }
        themeicons::register_set(std::string(set_name),
                                 std::make_shared<const themeicons::IconSet>(themeicons::build_icon_set(std::move(found), false)));
        // A copy of the current theme, so that only the icon set differs from what the other tests
        // see.
        theme::Theme t = original;
        t.icon_set = std::string(set_name);
        theme::publish(t);
        widgets::image_store().set_texture_hooks(
            {.upload = [this](const widgets::DecodedImage& image) -> std::optional<ImTextureID> {
                 // Keeps the width in pixels of each image made. The count after the push serves
                 // as the texture's id, so ids start at 1 and no two are alike or zero within a
                 // test.
                 uploaded.push_back(image.width);
                 return reinterpret_cast<ImTextureID>(uploaded.size());
             },
             .release = [](ImTextureID) {}});
    }
    // The textures go while this fixture's hooks are still set. The upload hook holds a pointer to
    // the fixture, so it has to be replaced before the fixture is destroyed. The language is put
    // back even for tests that did not change it.
    void TearDown() override {
        widgets::image_store().drop_textures();
        widgets::image_store().set_texture_hooks({});
        theme::publish(original);
        i18n::set_ui_language("en");
    }

    // Draws one icon in a single frame of a 400 by 200 window and returns what the painter
    // recorded. The mirror pair is the left and right edge of the frame pushed around the drawing;
    // without it no frame is pushed.
    widgets::PaintRecord draw(const RowIcon& icon, float x, float y, float pixels_per_point = 1,
                              std::optional<std::pair<float, float>> mirror = {}) {
        ui::testing::HeadlessWindow window(400, 200, pixels_per_point);
        widgets::PaintRecord record;
        window.frame([&](host::Ui& host_ui) {
            // The record is filled through this pointer, so it has to outlive the widget interface
            // made inside the frame.
            memory::WidgetUi ui(host_ui, nullptr, &record);
            if (mirror) widgets::push_mirror(mirror->first, mirror->second);
            winui::draw_row_icon(ui, ui.painter(), icon, x, y);
            if (mirror) widgets::pop_mirror();
        });
        return record;
    }

    // Read when the fixture is constructed, which is before SetUp publishes the test's theme.
    const theme::Theme original = theme::current();
    // Widths in the order of the uploads, gathered over all the draws of one test.
    std::vector<int> uploaded;
};

// Runs the same corner, (20, 30), through each kind, with names that the set has, names that only
// the built-in pictures have, and names that neither has.
TEST_F(themeicons_row_icon, EachKindDrawsItsIconInItsSquare) {
    struct Case {
        std::string_view what;
        RowIcon icon;
        std::string drawn;  // the record's name of the image; empty: nothing
        float side;
    };
    const Case cases[] = {
        {"a small zip file", FileSmall{"zip"}, "ft-archive", 16},
        {"a large zip file", FileLarge{"zip"}, "ft-archive", 32},
        {"no extension asks for \"file\"", FileSmall{""}, "ft-generic", 16},
        // Before (or without) the desktop's icon, the built-in one of the type.
        {"a type the set lacks: its built-in icon", FileSmall{"mp4"}, std::string(tango) + "16/video-x-generic.png", 16},
        {"a large file the set lacks", FileLarge{"pdf"}, std::string(tango) + "32/x-office-document.png", 32},
        {"a static picture", StaticIcon{"tick"}, std::string(silk) + "tick.png", 16},
        {"a static name the table lacks", StaticIcon{"no_such_picture"}, "", 16},
        {"a themed icon of the set", ThemedIcon{"cat-folder", "folder"}, "cat-folder", 16},
        {"a themed icon the set lacks", ThemedIcon{"cat-queues", "folder_go"}, std::string(silk) + "folder_go.png", 16},
        {"a themed icon lacking both", ThemedIcon{"cat-queues", "no_such_picture"}, "", 16},
    };
    for (const Case& c : cases) {
        const auto record = draw(c.icon, 20, 30);
        if (c.drawn.empty()) {
            // A missing picture must leave the record empty, not hold an image with an empty name.
            EXPECT_TRUE(record.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(record.size(), 1u) << c.what;
        EXPECT_EQ(record[0].kind, "image") << c.what;
        EXPECT_EQ(record[0].text, c.drawn) << c.what;
        // At one pixel per point whole coordinates snap to themselves, so the rectangle can be
        // compared exactly: a large icon fills 20 to 52 across and 30 to 62 down.
        EXPECT_EQ(record[0].rect, (widgets::Rect{20, 30, 20 + c.side, 30 + c.side})) << c.what;
    }
}

TEST_F(themeicons_row_icon, RightToLeftTheIconIsMirroredInItsFrame) {
    i18n::set_ui_language("fa");
    ASSERT_TRUE(i18n::ui_is_rtl());
    // A frame from 100 to 300 turns x into 400 - x. The icon's left edge at 20 becomes its right
    // edge at 380, whatever its side, and the left edge is then 380 - 16 = 364 or 380 - 32 = 348.
    const auto small = draw(FileSmall{"zip"}, 20, 30, 1, std::pair{100.0f, 300.0f});
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].rect, (widgets::Rect{364, 30, 380, 46})) << "400 - 20 - 16";
    const auto large = draw(FileLarge{"zip"}, 20, 30, 1, std::pair{100.0f, 300.0f});
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(large[0].rect, (widgets::Rect{348, 30, 380, 62}));
    // Without a frame nothing is mirrored.
    EXPECT_EQ(draw(StaticIcon{"tick"}, 20, 30)[0].rect, (widgets::Rect{20, 30, 36, 46}));
}

TEST_F(themeicons_row_icon, TheIconIsMadeAtItsSizeInPhysicalPixels) {
    const auto record = draw(FileSmall{"zip"}, 10.2f, 4.9f, 1.5f);
    ASSERT_EQ(record.size(), 1u);
    // Edges on the 1.5 grid: 10.2 → 15 px, 26.2 → 39 px, 4.9 → 7 px, 20.9 → 31 px.
    EXPECT_EQ(record[0].rect, (widgets::Rect{10, 14.0f / 3, 26, 62.0f / 3}));
    // The image is made for the pixels it covers, not for its points: 16 points at 1.5 are 24
    // pixels. The large icon at scale 2 then adds 64 to the same list.
    EXPECT_EQ(uploaded, std::vector<int>{24});
    draw(FileLarge{"zip"}, 0, 0, 2);
    EXPECT_EQ(uploaded, (std::vector<int>{24, 64}));
}

// Needs neither a theme nor a window, so it does without the fixture.
TEST(themeicons_row_icon_names, FileRowsAskForTheirName) {
    EXPECT_EQ(file_icon_name(""), "file");
    EXPECT_EQ(file_icon_name("zip"), "x.zip");
    EXPECT_EQ(icon_side(FileLarge{"zip"}), 32);
    for (const RowIcon& icon : {RowIcon{FileSmall{}}, RowIcon{StaticIcon{"tick"}}, RowIcon{ThemedIcon{}}})
        EXPECT_EQ(icon_side(icon), 16);
}

}  // namespace
}  // namespace harvel::ui::row_icon
