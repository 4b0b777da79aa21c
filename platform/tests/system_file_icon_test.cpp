// File-type icons from the desktop's icon theme: the key of a file name,
// GIO's icon names found through a theme chain in a private set of data
// folders (the installed MIME database and Adwaita, a hicolor of our own),
// the switch that turns them off, and GIO's type description.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/desktop/icon_theme.h"
#include "platform/desktop/system_file_icon.h"
#include "platform/tests/scoped_environment.h"
#include "testing/temp_folder.h"

// GIO keeps the type database's parsed descriptions and icon names for
// the life of the process, where the sanitizer build can't see them (GLib
// has no frame pointers): they are GIO's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgio-2.0.so\n"; }

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;
using Kind = FileIconKey::Kind;

TEST(FileIconKeys, TheExtensionOfTheLastComponentLowerCased) {
    const struct {
        const char* name;
        std::optional<std::string> extension;
    } cases[] = {
        {"archive.TAR.GZ", "gz"},
        {"C:\\Users\\me\\Setup.EXE", "exe"},
        {"some.dir/readme", std::nullopt},
        {".bashrc", std::nullopt},
        {"name.", std::nullopt},
        {"x.abcdefghijklmnop", "abcdefghijklmnop"},  // 16 bytes
        {"x.abcdefghijklmnopq", std::nullopt},       // 17 bytes
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const FileIconKey key = file_icon_key(c.name);
        EXPECT_EQ(key.kind, Kind::file) << c.name;
        EXPECT_EQ(key.extension, c.extension) << c.name;
    }
    EXPECT_EQ(key_text(file_icon_key("a.Zip")), "file.zip");
    EXPECT_EQ(key_text({Kind::folder_open, std::nullopt}), "folder-open");
}

// Data folders holding the installed MIME database and Adwaita, and a
// hicolor of our own that has only a PDF icon.
class DesktopIcons : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path data = folder_.path() / "data";
        fs::create_directories(data / "icons");
        fs::create_directory_symlink("/usr/share/mime", data / "mime");
        fs::create_directory_symlink("/usr/share/icons/Adwaita", data / "icons/Adwaita");
        fs::create_directory_symlink("/usr/share/icons/breeze", data / "icons/breeze");
        fs::create_directories(data / "icons/hicolor/16x16/mimetypes");
        testing::write_file(data / "icons/hicolor/index.theme",
                            "[Icon Theme]\nName=Hicolor\nDirectories=16x16/mimetypes\n\n"
                            "[16x16/mimetypes]\nSize=16\nType=Threshold\n");
        testing::write_file(data / "icons/hicolor/16x16/mimetypes/application-pdf.png", "not decoded here");
        environment_.set("XDG_DATA_DIRS", data.string());
        environment_.set("XDG_DATA_HOME", (folder_.path() / "home-data").string());
        environment_.set("HOME", (folder_.path() / "home").string());
        environment_.set("QRV_SYSTEM_ICONS", "");
    }
    fs::path hicolor() const { return folder_.path() / "data/icons/hicolor"; }

    testing::TempFolder folder_;
    test::ScopedEnvironment environment_;
};

std::string stem_of(const std::optional<SystemIconFile>& found) {
    return found ? found->path.stem().string() : std::string("(none)");
}

TEST_F(DesktopIcons, TypesFindTheirIconsThroughTheThemeChain) {
    const auto zip = system_icon_file(file_icon_key("x.zip"), 16, "Adwaita");
    ASSERT_TRUE(zip);
    EXPECT_TRUE(stem_of(zip).starts_with("package-x-generic")) << zip->path;
    EXPECT_FALSE(zip->bytes.empty());
    EXPECT_TRUE(stem_of(system_icon_file(file_icon_key("archive.TAR.GZ"), 24, "Adwaita"))
                    .starts_with("package-x-generic"));

    const std::vector<std::string> pdf_names = content_icon_names(file_icon_key("x.pdf"));
    ASSERT_FALSE(pdf_names.empty());
    EXPECT_EQ(pdf_names.front(), "application-pdf");
    // Adwaita has no application-pdf of its own: a later GIO name in it
    // beats hicolor's exact name, since the chosen theme is searched whole
    // before the one it inherits.
    const auto pdf = system_icon_file(file_icon_key("x.pdf"), 16, "Adwaita");
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->path.string().starts_with((folder_.path() / "data/icons/Adwaita").string())) << pdf->path;

    const std::vector<std::string> folder_names = content_icon_names({Kind::folder, std::nullopt});
    const std::string folder = stem_of(system_icon_file({Kind::folder, std::nullopt}, 32, "Adwaita"));
    EXPECT_NE(std::find(folder_names.begin(), folder_names.end(), folder), folder_names.end()) << folder;
    EXPECT_EQ(content_icon_names({Kind::folder_open, std::nullopt}).front(), "folder-open");
    EXPECT_EQ(stem_of(system_icon_file({Kind::folder_open, std::nullopt}, 32, "Adwaita")), "folder-open");
}

TEST_F(DesktopIcons, AnUnknownThemeFallsToHicolorAndATypeNoThemeHasIsNone) {
    const auto pdf = system_icon_file(file_icon_key("x.pdf"), 16, "no-such-theme");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->path, hicolor() / "16x16/mimetypes/application-pdf.png");
    EXPECT_FALSE(system_icon_file(file_icon_key("x.zip"), 16, "no-such-theme"));
}

TEST_F(DesktopIcons, TheSizeChosenIsTheExactDirectoryElseTheClosest) {
    const auto at_24 = system_icon_file(file_icon_key("x.zip"), 24, "breeze");
    ASSERT_TRUE(at_24);
    // Breeze keeps its mimetypes by size folder (22, 32, 64): 24 is within
    // none's threshold, the closest is 22.
    EXPECT_NE(at_24->path.string().find("/22/"), std::string::npos) << at_24->path;
    const auto at_64 = system_icon_file(file_icon_key("x.zip"), 64, "breeze");
    ASSERT_TRUE(at_64);
    EXPECT_NE(at_64->path.string().find("/64/"), std::string::npos) << at_64->path;
}

TEST_F(DesktopIcons, TheSwitchTurnsTheDesktopsIconsOff) {
    environment_.set("QRV_SYSTEM_ICONS", "0");
    EXPECT_FALSE(system_icon_file(file_icon_key("x.zip"), 16, "Adwaita"));
    environment_.set("QRV_SYSTEM_ICONS", "00");
    EXPECT_TRUE(system_icon_file(file_icon_key("x.zip"), 16, "Adwaita"));
}

TEST(FileTypeNames, GioDescribesTheTypeOfAName) {
    test::ScopedEnvironment environment;
    environment.set("LANGUAGE", "");
    environment.set("LC_ALL", "C");
    environment.set("LANG", "C");
    EXPECT_EQ(file_type_name("Downloads/x.zip"), "Zip archive");
    EXPECT_EQ(file_type_name("REPORT.PDF"), "PDF document");
}

}  // namespace
}  // namespace harvel::platform
