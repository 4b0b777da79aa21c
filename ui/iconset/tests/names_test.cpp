// The name a file's type is shown under: the table from generic icon
// names and extensions, and the generic names the desktop's real type
// database gives the file names rows ask for.

#include <gtest/gtest.h>

#include "ui/iconset/file_type_names.h"
#include "ui/iconset/icon_set.h"
#include "ui/iconset/icon_names.h"

namespace harvel::ui::themeicons {
namespace {

struct NameCase {
    std::string_view generic;
    std::string_view extension;
    std::string_view expected;
};

const NameCase name_cases[] = {
    {"text-x-generic", "pdf", "ft-pdf"},
    {"text-x-generic", "PDF", "ft-text"},
    {"package-x-generic", "zip", "ft-archive"},
    {"application-x-generic", "torrent", "ft-torrent"},
    {"folder", "", "cat-folder"},
    {"folder-open", "", "cat-folder-open"},
    {"text-html", "html", "ft-code"},
    {"text-x-script", "sh", "ft-code"},
    {"media-optical", "iso", "ft-disk-image"},
    {"font-x-generic", "ttf", "ft-font"},
    {"video-x-generic", "mp4", "ft-video"},
    {"audio-x-generic", "ogg", "ft-audio"},
    {"x-office-drawing-template", "otg", "ft-image"},
    {"x-office-document", "odt", "ft-document"},
    {"x-office-spreadsheet-template", "ots", "ft-spreadsheet"},
    {"x-office-presentation", "odp", "ft-presentation"},
    {"application-x-executable", "", "ft-executable"},
    {"application-x-nonsense", "qqq", "ft-generic"},
    {"", "", "ft-generic"},
    {"Folder", "", "ft-generic"},
};

TEST(themeicons_names, TypeNamesTable) {
    for (const NameCase& c : name_cases) {
        EXPECT_EQ(names(c.generic, c.extension), c.expected) << c.generic << " / " << c.extension;
        EXPECT_TRUE(is_icon_name(names(c.generic, c.extension))) << "a name a set may bring";
    }
}

TEST(themeicons_names, FileNamesThroughTheTypeDatabase) {
    // shared-mime-info's own answers for the names rows ask for.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"x.zip", "ft-archive"}, {"x.mp4", "ft-video"}, {"x.ogg", "ft-audio"},
        {"x.txt", "ft-text"},    {"x.pdf", "ft-pdf"},   {"x.png", "ft-image"},
    };
    for (const auto& [file, expected] : cases) {
        const std::string_view extension = file.substr(2);
        EXPECT_EQ(names(generic_icon_name(file), extension), expected) << file << ": " << generic_icon_name(file);
    }
    // Asked again, the same answer from memory.
    EXPECT_EQ(&generic_icon_name("x.zip"), &generic_icon_name("x.zip"));
    for (std::string_view unknown : {"file", "x.qqqzzq"})
        EXPECT_EQ(names(generic_icon_name(unknown), ""), "ft-generic") << unknown << ": " << generic_icon_name(unknown);
}

TEST(themeicons_names, DeferredDatabaseGivesTheGenericIconUntilLoaded) {
    defer_type_database();
    EXPECT_EQ(generic_icon_name("x.zip"), "") << "not read on the asking thread";
    EXPECT_EQ(names(generic_icon_name("x.zip"), "zip"), "ft-generic");
    load_type_database();
    // The answer before the load is not the one kept.
    EXPECT_EQ(names(generic_icon_name("x.zip"), "zip"), "ft-archive");
}

}  // namespace
}  // namespace harvel::ui::themeicons
