// The save-as rules of a new download's file information, on real files.

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.h"
#include "ui/pickers/recipes.h"
#include "ui/pickers/save_as.h"

namespace harvel::ui::pickers {
namespace {

TEST(SaveAs, TheChosenPathBecomesTheAnswer) {
    const harvel::testing::TempFolder dir;
    const auto folder = dir.path();
    dir.write("kept.zip", "x");
    struct Case {
        const char* chosen;
        const char* default_name;
        const char* answer;
        bool confirmed;
    };
    const Case cases[] = {
        // A typed name without an extension takes the default's.
        {"report", "archive.zip", "report.zip", false},
        {"report.", "archive.zip", "report.zip", false},  // Windows drops the trailing dot
        {".profile", "archive.zip", ".profile.zip", false},
        // An existing file picked as it is: the dialog already asked.
        {"kept.zip", "archive.zip", "kept.zip", true},
        // A name the rules change is answered changed, and never confirmed.
        {"a:b?.zip", "archive.zip", "a_b_.zip", false},
        {"CON.zip", "archive.zip", "", false},
        // No default extension: the name stays as typed.
        {"plain", "noextension", "plain", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const SaveAsAnswer got = adjust_save_as(folder / c.chosen, c.default_name);
        EXPECT_EQ(got.path.parent_path(), folder);
        if (*c.answer != '\0') EXPECT_EQ(got.path.filename(), c.answer);
        else EXPECT_NE(got.path.filename(), "CON.zip");
        EXPECT_EQ(got.confirmed, c.confirmed);
    }
}

TEST(SaveAs, FiltersFollowTheDefaultName) {
    using Filters = std::vector<platform::DialogFilter>;
    const platform::DialogFilter all{.name = "All files", .extensions = {"*"}};
    EXPECT_EQ(save_as_filters("movie.mkv"), (Filters{{.name = "MKV", .extensions = {"mkv"}}, all}));
    // Full case mapping: one letter may become two.
    EXPECT_EQ(save_as_filters("x.straße"), (Filters{{.name = "STRASSE", .extensions = {"straße"}}, all}));
    EXPECT_EQ(save_as_filters("bad.\xff\xfe"), Filters{all});
    EXPECT_EQ(save_as_filters(".hidden"), Filters{all});
    EXPECT_EQ(save_as_filters(""), Filters{all});
}

TEST(SaveAs, AnEmptyDefaultPathGivesNoFolderNoNameAndEveryFile) {
    const auto request = request_for("file-info-save-as", RecipeFill{});
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->dialog.folder);
    EXPECT_EQ(request->dialog.name, "");
    ASSERT_EQ(request->dialog.filters.size(), 1u);
    EXPECT_EQ(request->dialog.filters[0].extensions, std::vector<std::string>{"*"});
}

}  // namespace
}  // namespace harvel::ui::pickers
