// Icon-set folders on disk: which file of one icon and size wins, which
// files are passed over (size, header, name), what a folder without icons
// does to the registry, and the size picked for a drawing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "ui/iconset/icon_set.h"

namespace harvel::ui::themeicons {
namespace {

// The start of a PNG: the signature and an IHDR chunk declaring the size,
// which is all a header check reads.
std::string png_header(std::uint32_t width, std::uint32_t height) {
    // The eight bytes every PNG starts with.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // PNG stores its numbers with the highest byte first: 16 is written as 00 00 00 10.
    const auto word = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(v >> shift & 0xff));
    };
    // The length of the chunk's data: 4 bytes of width, 4 of height and the 5 that follow them.
    word(13);
    bytes += "IHDR";
    word(width);
    word(height);
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first of them, after two.
    bytes += std::string("\x08\x06\x00\x00\x00", 5);
    word(0);  // the chunk's CRC, which the header check does not read
    return bytes;
}

const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"/>)";

// Gives each test a folder of its own and a set name taken from the running test, so that sets
// registered by one test do not meet those of another in the shared registry.
class IconFolders : public ::testing::Test {
protected:
    // Writes a file into the subfolder named after its size, the layout load_folder_set reads.
    // Creating a folder that is already there does no harm, so one size can take several files.
    void put(int size, const std::string& file, const std::string& bytes) {
        std::filesystem::create_directories(folder.path() / std::to_string(size));
        folder.write(std::to_string(size) + "/" + file, bytes);
    }
    // Reads the folder as it stands and returns the set registered for it. A failed load is
    // recorded but does not stop the test, as ASSERT cannot be used in a function that returns a
    // value.
    std::shared_ptr<const IconSet> load(bool mono = false) {
        EXPECT_TRUE(load_folder_set(name, folder.path(), mono));
        return set_by_name(name);
    }
    // The pointer leads into the set's own map, so the caller must keep the set while using it.
    // Null means that the set has no picture for that icon and size.
    const IconImage* image(const IconSet& set, const std::string& icon, int size) {
        const auto at = set.images.find(std::pair{icon, size});
        return at == set.images.end() ? nullptr : &at->second;
    }
    testing::TempFolder folder;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

// The same files are loaded twice, first as an ordinary set and then as a one-colour set, because
// the flag changes which file wins.
TEST_F(IconFolders, OfOneIconAndSizeMonoWinsThenTheLaterFileName) {
    put(16, "tb-stop.png", png_header(16, 16));
    put(16, "tb-stop-symbolic.svg", svg);
    put(24, "cat-all.svg", svg);
    put(24, "cat-all.png", png_header(24, 24));
    put(24, "cat-music.png", png_header(24, 24));
    put(32, "ft-pdf-symbolic.png", png_header(32, 32));
    put(32, "ft-pdf.svg", svg);
    const auto plain = load(false);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(image(*plain, "tb-stop", 16)->raster);
    EXPECT_TRUE(image(*plain, "tb-stop", 16)->mono);
    EXPECT_TRUE(image(*plain, "cat-all", 24)->raster);
    EXPECT_FALSE(image(*plain, "cat-all", 24)->mono);
    EXPECT_TRUE(image(*plain, "ft-pdf", 32)->raster);  // the symbolic PNG stays: mono beats plain
    const std::string symbolic_png = png_header(32, 32);
    // The bytes are compared whole, which shows that the winning file is stored as it was on disk.
    EXPECT_EQ(*image(*plain, "ft-pdf", 32)->bytes, std::vector<std::uint8_t>(symbolic_png.begin(), symbolic_png.end()));

    // A one-colour set makes its plain SVG mono, and then it is the later file.
    const auto mono = load(true);
    // Both files are mono now, so the names decide: "-" sorts before ".", which puts
    // ft-pdf-symbolic.png ahead of ft-pdf.svg and makes the SVG the later one.
    EXPECT_FALSE(image(*mono, "ft-pdf", 32)->raster);
    EXPECT_TRUE(image(*mono, "ft-pdf", 32)->mono);
    EXPECT_FALSE(image(*mono, "cat-all", 24)->raster);  // now mono, the PNG no longer replaces it
    EXPECT_FALSE(image(*mono, "cat-music", 24)->mono);  // a PNG never takes the set's flag
}

TEST_F(IconFolders, LargeFilesHugeImagesAndForeignNamesArePassedOver) {
    std::string large = png_header(48, 48);
    // The header stays valid and declares a proper 48 by 48, so the length of the file is the one
    // reason left to pass it over.
    large.resize(300000, '\0');
    put(48, "ui-close.png", large);
    put(16, "ui-close.png", png_header(16, 16));
    // A header is enough to declare 20000 pixels a side; no such picture has to exist, as the file
    // is refused by what it declares.
    put(24, "tb-resume.png", png_header(20000, 20000));
    put(24, "tb-resume.svg", svg);
    put(32, "tb-delete.png", png_header(1024, 1024));
    put(16, "not-an-icon.png", png_header(16, 16));
    put(16, "tb-stop.gif", "GIF89a");
    const auto set = load();
    ASSERT_TRUE(set);
    EXPECT_EQ(image(*set, "ui-close", 48), nullptr);
    const auto close = pick_size(*set, "ui-close", 48);
    ASSERT_TRUE(close);
    // With the 48 file left out, 16 is the largest size this icon has, and it serves the request
    // for 48.
    EXPECT_EQ(close->size, 16);
    EXPECT_FALSE(image(*set, "tb-resume", 24)->raster);  // the SVG, the huge PNG left out
    EXPECT_NE(image(*set, "tb-delete", 32), nullptr);    // 1024 is still allowed
    // What remains is ui-close at 16, tb-resume at 24 and tb-delete at 32. The unknown name and
    // the GIF add nothing.
    EXPECT_EQ(set->images.size(), 3u);
}

TEST_F(IconFolders, AFolderWithoutIconsLeavesTheRegisteredSet) {
    put(16, "tb-stop.png", png_header(16, 16));
    const auto first = load();
    testing::TempFolder other;
    std::filesystem::create_directories(other.path() / "16");
    std::filesystem::create_directories(other.path() / "24");
    other.write("16/readme.txt", "no icons here");
    // A well-formed PNG in a proper size folder, refused for its name alone, so the folder still
    // counts as having no icons.
    other.write("24/toolbar.png", png_header(24, 24));
    EXPECT_FALSE(load_folder_set(name, other.path(), false));
    // The pointers are compared, so the registry must hold the very same set and not an equal one
    // built again.
    EXPECT_EQ(set_by_name(name), first);
    EXPECT_EQ(set_by_name("no-such-set"), nullptr);
}

TEST(BuildSet, TheNameMustBeAnIconExactlyTheEndingAnyCase) {
    // The content is an SVG whatever the ending, and cat-all.Png is still kept: build_icon_set
    // goes by the name and does not check the bytes against it.
    const auto file = [](std::string name) {
        return FoundFile{std::move(name), 16, std::vector<std::uint8_t>(svg.begin(), svg.end())};
    };
    const struct {
        const char* file_name;
        bool kept;
    } cases[] = {{"cat-all.SVG", true},  {"cat-all.Png", true},   {"CAT-ALL.svg", false}, {"cat-alls.svg", false},
                 {"cat-all", false},     {"cat-all.jpg", false},  {"cat-all.svgz", false},
                 {"cat-all-symbolic.svg", true}, {"cat-all-symbolic-symbolic.svg", false}};
    // Each name is built into a set by itself, so no file can win or lose against another. One
    // -symbolic is taken off the name; with two, cat-all-symbolic is left, which is no icon.
    for (const auto& c : cases) {
        std::vector<FoundFile> files;
        files.push_back(file(c.file_name));
        const IconSet set = build_icon_set(std::move(files), false);
        EXPECT_EQ(set.images.contains(std::pair{std::string("cat-all"), 16}), c.kept) << c.file_name;
    }
}

TEST(BuildSet, TheSymbolicPictureStaysWhicheverComesFirst) {
    // Every file holds a single byte with its place in the list, 1 for the first and 2 for the
    // second, so the winner can be told from its bytes.
    const auto make = [](std::initializer_list<const char*> names) {
        std::vector<FoundFile> files;
        std::uint8_t mark = 0;
        for (const char* name : names) files.push_back({name, 24, std::vector<std::uint8_t>(1, ++mark)});
        return build_icon_set(std::move(files), false);
    };
    const std::pair<std::string, int> key{"tb-stop", 24};
    // Both orders must come out mono, which shows that a plain file neither replaces a symbolic
    // one nor keeps it out.
    for (const auto& order : {make({"tb-stop-symbolic.svg", "tb-stop.svg"}), make({"tb-stop.svg", "tb-stop-symbolic.svg"})}) {
        EXPECT_TRUE(order.images.at(key).mono);
    }
    // Between two files of equal rank the second replaces the first, here for two symbolic files
    // and below for two plain ones.
    EXPECT_EQ(make({"tb-stop-symbolic.svg", "tb-stop-symbolic.svg"}).images.at(key).bytes->front(), 2);
    EXPECT_EQ(make({"tb-stop.svg", "tb-stop.svg"}).images.at(key).bytes->front(), 2);
}

TEST(PickSize, RasterWithinASixteenthVectorWithinAQuarterElseTheLargest) {
    // One empty buffer serves every picture, as the choice of a size depends on the slots and the
    // format and not on the content.
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>();
    const auto every_size = [&](bool raster) {
        IconSet set;
        for (int size : {16, 24, 32, 48}) set.images[{"tb-stop", size}] = IconImage{bytes, raster, false};
        return set;
    };
    const IconSet raster = every_size(true);
    const IconSet vector = every_size(false);
    struct Case {
        const IconSet* set;
        double wanted;
        int size;
    };
    // A raster 16 reaches 16 × 17/16 = 17 and a vector 16 reaches 16 × 1.25 = 20, both limits
    // included, so 17.01 and 30.01 move on to the next slot. At 61 even the 48 falls short, with
    // reaches of 51 and 60, and is taken as the largest there is. A wanted size of 0 gets the
    // smallest.
    const Case cases[] = {{&raster, 17, 16}, {&raster, 17.01, 24}, {&vector, 20, 16}, {&raster, 20, 24},
                          {&vector, 16 * 1.25, 16}, {&vector, 24 * 1.25, 24}, {&vector, 30.01, 32},
                          {&raster, 61, 48},  {&vector, 61, 48},   {&raster, 0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const auto picked = pick_size(*c.set, "tb-stop", c.wanted);
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->size, c.size);
    }
    IconSet only_48;
    only_48.images[{"tb-stop", 48}] = IconImage{bytes, true, false};
    // The single slot serves what lies below it and also 100, which is far past its reach of 51.
    for (double wanted : {8.0, 16.0, 100.0}) EXPECT_EQ(pick_size(only_48, "tb-stop", wanted)->size, 48);
    // A name the set does not hold gives no picture at all, rather than one of another icon.
    EXPECT_FALSE(pick_size(only_48, "tb-resume", 16));
}

}  // namespace
}  // namespace harvel::ui::themeicons
