// "Download File Info"'s state on real folders, without a window: the
// proposed name numbered when its file exists, the folder's existence
// known in the background, an edited address dropping what belonged to the
// old site, a chosen Save As kept, every add through the account until the
// user unticks it, picked folders, categories and files, and the
// file a download may replace.

#include "app/dialogs/file_info_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "model/categories/category_tables.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// Holds what the dialogs of one test share, one temporary folder and one set of settings. The
// dialogs are locals of the tests, so they are gone before the folder is removed.
class FileInfoState : public ::testing::Test {
protected:
    // The parse result is dereferenced unchecked, so the address given here must be a valid one;
    // refused text goes in through url_text instead. With a null wake function nothing announces
    // the background answer, which is why settled has to poll.
    FileInfoDialog open(std::string_view address, engine::HeaderMap headers = {}, ipc::IpcRequest request = {}) {
        return FileInfoDialog::create(*engine::Url::parse(address), std::nullopt, std::move(request),
                                      std::move(headers), settings, folder.path(), WakeFunction(nullptr));
    }
    // Polls the background check until it answers (generous: a loaded run).
    static int settled(FileInfoDialog& dialog) {
        // The steady clock keeps the limit at 20 s even if the system time is changed during the
        // run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // 2 means not known yet, 1 that the folder exists and 0 that it is missing. Starting at 2
        // covers the case where no answer ever comes.
        int known = 2;
        // save_as is handed in because the answer may rewrite it: report.zip becomes report
        // (1).zip during this call in the first test.
        while ((known = dialog.destination.poll(dialog.save_as)) == 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // After a timeout this is still 2, which matches neither 0 nor 1, so the caller's
        // comparison fails instead of the test hanging.
        return known;
    }
    testing::TempFolder folder;
    model::Settings settings;
};

TEST_F(FileInfoState, ATakenNameBecomesTheNextFreeNumberedNameInTheCategoryFolder) {
    fs::create_directories(folder.path() / "Compressed");
    // The taken file is on disk before the dialog opens, so the background check can't run ahead
    // of it.
    testing::write_file(folder.path() / "Compressed" / "report.zip", "old");
    FileInfoDialog dialog = open("https://files.example.com/get/report.zip");
    EXPECT_EQ(dialog.category, (model::Category{model::CategoryKind::Compressed, 0}));
    // Must come before settled: the plain name stands until a poll brings the answer, and the
    // number is added then.
    EXPECT_EQ(dialog.save_as, (folder.path() / "Compressed" / "report.zip").string());
    EXPECT_EQ(settled(dialog), 1) << "the folder exists";
    EXPECT_EQ(dialog.save_as, (folder.path() / "Compressed" / "report (1).zip").string());
    EXPECT_EQ(dialog.destination_ready(), 1);
}

TEST_F(FileInfoState, AMissingFolderIsKnownAsMissing) {
    FileInfoDialog dialog = open("https://files.example.com/get/notes.txt");
    // Neither a nor b is ever created here. The file name notes.txt is carried over into the
    // picked folder.
    dialog.set_folder(folder.path() / "a" / "b");
    EXPECT_TRUE(dialog.name_edited) << "a picked folder is the user's choice";
    EXPECT_EQ(dialog.save_as, (folder.path() / "a" / "b" / "notes.txt").string());
    EXPECT_EQ(settled(dialog), 0);
}

TEST_F(FileInfoState, AnEditedAddressDropsWhatBelongedToTheOldSite) {
    // new_address is what set_address should return; keeps_site is whether the cookie and the two
    // page addresses survive.
    struct Case {
        std::string_view typed;
        bool new_address, keeps_site;
    };
    // The rows change the path, host, port, scheme and nothing, in that order. A site is scheme,
    // host and port together: port 8443 in place of the default 443 on the same host already loses
    // the cookie, while another path keeps it.
    const Case cases[] = {
        {"https://files.example.com/other/b.zip", true, true},
        {"https://mirror.example.com/get/a.zip", true, false},
        {"https://files.example.com:8443/get/a.zip", true, false},
        {"http://files.example.com/get/a.zip", true, false},
        {"https://files.example.com/get/a.zip", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ipc::IpcRequest request;
        request.referer = "https://files.example.com/page";
        request.page_url = "https://files.example.com/page";
        // Content-Type belongs to one request rather than to the site, so it follows a different
        // rule from the other two headers.
        FileInfoDialog dialog = open("https://files.example.com/get/a.zip",
                                     {{"Cookie", "s=1"}, {"Referer", "https://files.example.com/page"},
                                      {"Content-Type", "application/x-www-form-urlencoded"}},
                                     request);
        // Raised by hand to show that an accepted address clears the mark, also in the last row,
        // where the address is the same and set_address returns false.
        dialog.address_invalid = true;
        dialog.url_text = c.typed;
        EXPECT_EQ(dialog.set_address(), c.new_address);
        EXPECT_FALSE(dialog.address_invalid);
        EXPECT_EQ(dialog.headers.contains("Cookie"), c.keeps_site);
        EXPECT_EQ(dialog.headers.contains("Referer"), c.keeps_site);
        EXPECT_EQ(dialog.request.referer.has_value(), c.keeps_site);
        EXPECT_EQ(dialog.request.page_url.has_value(), c.keeps_site);
        // Tied to new_address and not to keeps_site: in the first row the cookie stays but the
        // content type goes.
        EXPECT_EQ(dialog.headers.contains("Content-Type"), !c.new_address);
        EXPECT_EQ(dialog.url.text(), c.typed);
    }
}

TEST_F(FileInfoState, ARefusedAddressOnlyMarksTheBox) {
    // A scheme that is not for downloads, a blank inside the host, and empty text.
    for (const std::string_view typed : {"mailto:ann@example.com", "https://exa mple.com/a", ""}) {
        FileInfoDialog dialog = open("https://files.example.com/get/a.zip", {{"Cookie", "s=1"}});
        dialog.url_text = typed;
        // An unchanged address also returns false; address_invalid is what tells a refusal from
        // that.
        EXPECT_FALSE(dialog.set_address()) << typed;
        EXPECT_TRUE(dialog.address_invalid) << typed;
        // The last good address and its headers stay together, so the refused text has no effect
        // beyond url_text and the mark.
        EXPECT_EQ(dialog.url.text(), "https://files.example.com/get/a.zip");
        EXPECT_TRUE(dialog.headers.contains("Cookie"));
    }
}

TEST_F(FileInfoState, ANewAddressRenamesUnlessTheUserChoseTheName) {
    FileInfoDialog dialog = open("https://files.example.com/get/a.zip");
    dialog.url_text = "https://files.example.com/get/song.mp3";
    dialog.set_address();
    // The new extension moves the category as well as the name, from a.zip to song.mp3.
    EXPECT_EQ(dialog.category, (model::Category{model::CategoryKind::Music, 0}));
    EXPECT_EQ(dialog.file_name_part(), "song.mp3");
    // The default category has no subfolder of its own, so the file lands directly in the base
    // folder.
    dialog.set_category(model::Category{});
    EXPECT_FALSE(dialog.name_edited) << "a category is no choice of the name";
    EXPECT_EQ(dialog.save_as, (folder.path() / "song.mp3").string());
    // This flag is what freezes the name. The film.mkv address that follows is set, yet the name
    // stays song.mp3.
    dialog.name_edited = true;
    dialog.url_text = "https://files.example.com/get/film.mkv";
    dialog.set_address();
    EXPECT_EQ(dialog.file_name_part(), "song.mp3");
}

TEST_F(FileInfoState, AChangedSaveAsKeepsItsPathAndCategoryForANewAddress) {
    const fs::path elsewhere = folder.path() / "picked";
    fs::create_directories(elsewhere);
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "a folder picked from the history" : "typed in the box");
        FileInfoDialog dialog = open("https://files.example.com/get/a.zip");
        if (picked) {
            // set_folder raises name_edited itself. The other branch writes the plain field, which
            // raises nothing, so it has to set the flag by hand or the new address would rename
            // the file.
            dialog.set_folder(elsewhere);
        } else {
            dialog.save_as = (elsewhere / "mine.zip").string();
            dialog.name_edited = true;
        }
        const std::string chosen = dialog.save_as;
        // Compared as well as the path, because an .mp3 address would otherwise move the category
        // to Music.
        const model::Category category = dialog.category;
        dialog.url_text = "https://files.example.com/get/song.mp3";
        EXPECT_TRUE(dialog.set_address());
        EXPECT_EQ(dialog.save_as, chosen);
        EXPECT_EQ(dialog.category, category);
    }
}

// A browser's hand-over (a captured size or type) takes the account's route
// like any other add; the user's own choice holds across an edited address.
TEST_F(FileInfoState, EveryAddGoesThroughTheAccountUntilTheUserUnticksIt) {
    struct Case {
        std::optional<std::uint64_t> size;
        std::optional<std::string> mime;
    };
    // A captured size alone, a captured type alone, and neither, which is an ordinary add.
    const Case cases[] = {{1000, std::nullopt}, {std::nullopt, "application/zip"}, {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        ipc::IpcRequest request;
        request.size = c.size;
        request.mime = c.mime;
        FileInfoDialog dialog = open("https://files.example.com/get/a.zip", {}, request);
        EXPECT_FALSE(dialog.direct);
        // Set before the address changes, so the last check shows that set_address leaves the
        // choice alone.
        dialog.direct = true;
        dialog.url_text = "https://files.example.com/get/b.zip";
        EXPECT_TRUE(dialog.set_address());
        EXPECT_TRUE(dialog.direct) << "the user's choice";
    }
}

TEST_F(FileInfoState, AChosenFileToReplaceHoldsOnlyWhileItIsTheSaveAsPath) {
    testing::write_file(folder.path() / "a.zip", "old");
    FileInfoDialog dialog = open("https://files.example.com/get/a.zip");
    // The second argument says whether the existing file is to be replaced. Without that choice a
    // taken a.zip would be numbered, as in the first test.
    dialog.set_path_from_dialog(folder.path() / "a.zip", true);
    EXPECT_FALSE(dialog.destination.question) << "no numbered name replaces the chosen one";
    EXPECT_EQ(dialog.replace_path_if_current(), folder.path() / "a.zip");
    // The field is written directly and no method is told, so the answer must come from comparing
    // the chosen path with save_as at the time of the call.
    dialog.save_as = (folder.path() / "b.zip").string();
    EXPECT_EQ(dialog.replace_path_if_current(), std::nullopt);
    // A new path picked without replacing doesn't inherit the earlier choice made for a.zip.
    dialog.set_path_from_dialog(folder.path() / "c.zip", false);
    EXPECT_EQ(dialog.replace_path_if_current(), std::nullopt);
}

}  // namespace
}  // namespace harvel::app
