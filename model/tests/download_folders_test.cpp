// The folders an automation client may name: inside the download,
// category or history folders once links are followed, never through a
// part that starts with ".", and never a folder of the home's own
// configuration (~/.config/autostart, ~/.ssh).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/rows/download_folders.h"
#include "testing/temp_folder.h"

using namespace harvel;
namespace fs = std::filesystem;

namespace {

// Builds a throwaway home folder on disk, with links leading both inside and out of the download
// folder, and checks which folder texts a caller may name. Each test makes a Home, turns folders
// into an allowed list with download_folders, then passes that list and one text at a time to
// download_folder_for_caller. Success holds the resolved path; refusal holds a message. The
// folders and links are real because the answer depends on where a link ends.
struct Home {
    // Must stay the first member: the paths below are built from it, and members are initialised
    // in declaration order.
    harvel::testing::TempFolder root;
    fs::path home = root.path() / "home";
    fs::path downloads = home / "Downloads";
    fs::path saved = root.path() / "saved";

    Home() {
        fs::create_directories(downloads / "sub");
        fs::create_directories(home / ".ssh");
        fs::create_directories(home / ".config" / "autostart");
        fs::create_directories(saved);
        // A check on the text alone would take to-ssh, since it lies under Downloads; following
        // the link shows that it ends in home/.ssh.
        fs::create_directory_symlink(home / ".ssh", downloads / "to-ssh");
        fs::create_directory_symlink(downloads / "sub", downloads / "to-sub");
        fs::create_directory_symlink(home / ".config", downloads / "to-config");
    }

    std::vector<fs::path> allowed() const {
        // No category folders are passed on, so the saved folder can be accepted only by way of
        // this history list.
        const std::vector<std::string> history{saved.string(), "relative/ones/are/not/taken"};
        return model::download_folders(downloads, {}, history);
    }
};

}  // namespace

TEST(DownloadFolders, AutomationClientsSaveOnlyIntoTheDownloadFolders) {
    const Home h;
    struct Case {
        std::string folder;
        std::optional<fs::path> taken;  // none: refused
    };
    // Expected paths are canonical since results come back with links followed: sub and to-sub
    // must both give this one path.
    const fs::path real_sub = fs::canonical(h.downloads / "sub");
    // The folder new/deeper does not exist, so its expected path is joined onto the canonical
    // download folder. The text sub/.. would end in the download folder itself, yet it is refused
    // for its dotted part.
    const std::vector<Case> cases = {
        {h.downloads.string(), fs::canonical(h.downloads)},
        {(h.downloads / "sub").string(), real_sub},
        {(h.downloads / "new" / "deeper").string(), fs::canonical(h.downloads) / "new" / "deeper"},
        {(h.downloads / "to-sub").string(), real_sub},
        {(h.downloads / "Video").string(), fs::canonical(h.downloads) / "Video"},
        {h.saved.string(), fs::canonical(h.saved)},
        {(h.home / ".ssh").string(), std::nullopt},
        {(h.home / ".config" / "autostart").string(), std::nullopt},
        {(h.downloads / ".." / ".ssh").string(), std::nullopt},
        {(h.downloads / "to-ssh").string(), std::nullopt},
        {(h.downloads / "to-config" / "autostart").string(), std::nullopt},
        {(h.downloads / ".hidden").string(), std::nullopt},
        {(h.downloads / "sub" / "..").string(), std::nullopt},
        {(h.downloads / "." / "sub").string(), std::nullopt},
        {h.home.string(), std::nullopt},
        {"/tmp", std::nullopt},
        {"Downloads/sub", std::nullopt},
        {"", std::nullopt},
    };
    const auto allowed = h.allowed();
    for (const Case& c : cases) {
        const auto got = model::download_folder_for_caller(c.folder, allowed);
        if (c.taken) {
            ASSERT_TRUE(got) << c.folder << ": " << got.error();
            EXPECT_EQ(*got, *c.taken) << c.folder;
        } else {
            ASSERT_FALSE(got) << c.folder << " was taken as " << got->string();
            // The message repeats the folder as it was given, so the empty text leaves nothing
            // after the colon.
            EXPECT_EQ(got.error(), "Harvel saves only into its download folders: " + c.folder);
        }
    }
}

TEST(DownloadFolders, ACategorysOwnFolderElsewhereIsOneOfThem) {
    const Home h;
    const fs::path music = h.root.path() / "music";
    const std::vector<model::CategoryDir> dirs{{"Music", music.string()}};
    const auto allowed = model::download_folders(h.downloads, dirs, {});
    EXPECT_TRUE(model::download_folder_for_caller((music / "album").string(), allowed));
    // "musical" begins with the letters of "music", so comparing plain text prefixes would take
    // it; whole path parts have to match.
    EXPECT_FALSE(model::download_folder_for_caller((h.root.path() / "musical").string(), allowed));
}
