// The autostart entry and the torrent and magnet associations in a private
// XDG tree: desktop-file-validate must accept what we write, and xdg-mime,
// asked in the same tree, must name the handler we meant.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/default_browser.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/desktop_entry_file.h"
#include "platform/desktop/desktop_icon.h"
#include "platform/desktop/torrent_associations.h"
#include "platform/tests/scoped_environment.h"
#include "platform/torrent_files.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;
using harvel::testing::program_output;
using harvel::testing::read_file;

// Writes autostart entries, torrent associations and default lists into a temporary tree and
// checks them as raw text, through the application's own parser and with the desktop's tools. The
// constructor points HOME and the XDG variables into the tree before a test runs, because the code
// under test takes its folders from the environment. bin() comes first on PATH and holds empty
// scripts, one of them the program being registered; system_data() plays the folder shared by all
// users. xdg_mime() passes the same folders to its child by hand, so both readers see one tree.
class DesktopIntegrationTest : public ::testing::Test {
protected:
    DesktopIntegrationTest() {
        environment.set("HOME", tree.path().string());
        environment.set("XDG_CONFIG_HOME", config().string());
        environment.set("XDG_DATA_HOME", data().string());
        environment.set("XDG_CONFIG_DIRS", (tree.path() / "none").string());
        environment.set("XDG_DATA_DIRS", system_data().string());
        environment.set("XDG_CURRENT_DESKTOP", "");
        // Emptied so that a value from the surrounding run doesn't switch autostart to its test
        // entry; the off-screen test sets it to 1 itself.
        environment.set("QRV_OFFSCREEN", "");
        const char* path = std::getenv("PATH");
        environment.set("PATH", bin().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        fs::create_directories(bin());
        program = make_program("harvel");
    }

    fs::path config() const { return tree.path() / "config"; }
    fs::path data() const { return tree.path() / "data"; }
    // Not created by the fixture, so there is no entry for all users until a test writes one.
    fs::path system_data() const { return tree.path() / "system"; }
    fs::path bin() const { return tree.path() / "bin"; }
    fs::path entry() const { return config() / "autostart/harvel.desktop"; }

    fs::path make_program(const std::string& name) const {
        const fs::path path = tree.write("bin/" + name, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    void write(const fs::path& file, const std::string& text) const {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Declares that the program can open both types, no more. Being the default takes a line in a
    // mimeapps list as well, which the tests write themselves.
    void other_handler(const std::string& id, const std::string& name) const {
        make_program(id);
        write(data() / "applications" / (id + ".desktop"),
              "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + id +
                  " %U\nMimeType=x-scheme-handler/magnet;application/x-bittorrent;\n");
    }

    // desktop-file-validate's complaints; empty when it accepts the file.
    static std::string validation(const fs::path& file) {
        auto result = program_output({"desktop-file-validate", file.string()});
        if (!result) return result.error();
        // The output is returned even with exit code 0, so a mere warning also fails a test that
        // expects an empty string.
        return result->exit_code == 0 ? result->output : "exit " + std::to_string(result->exit_code) + ": " + result->output;
    }

    // What `xdg-mime query default` names for the type in the tree.
    std::string xdg_mime(const std::string& type, const std::string& desktop = "") const {
        // env -i drops the inherited variables, so the user's own defaults can't answer. The
        // shared data folder is passed on too, which lets xdg-mime find an entry made for all
        // users.
        auto result = program_output({"/usr/bin/env", "-i", "PATH=" + bin().string() + ":/usr/bin:/bin",
                                      "HOME=" + tree.path().string(), "XDG_CONFIG_HOME=" + config().string(),
                                      "XDG_DATA_HOME=" + data().string(),
                                      "XDG_CONFIG_DIRS=" + (tree.path() / "none").string(),
                                      "XDG_DATA_DIRS=" + system_data().string(), "XDG_CURRENT_DESKTOP=" + desktop,
                                      "xdg-mime", "query", "default", type});
        if (!result) return result.error();
        std::string text = result->output;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }

    // Splits the Exec line into words with the quoting undone. A file that can't be loaded and a
    // line that can't be split both give an empty list, which equals none of the word lists the
    // tests expect.
    std::vector<std::string> exec_of(const fs::path& file) const {
        auto loaded = desktop_files::load_key_file(file);
        if (!loaded) return {};
        return desktop_files::exec_line_words(loaded->get()).value_or(std::vector<std::string>{});
    }

    // Built anew at each call from the variables the constructor has set.
    AssociationFolders folders() const { return AssociationFolders::from_environment(); }

    harvel::testing::TempFolder tree;
    test::ScopedEnvironment environment;
    fs::path program;
};

TEST_F(DesktopIntegrationTest, TheAutostartEntryIsWrittenAndRemoved) {
    ASSERT_EQ(autostart_entry_path(), entry());
    EXPECT_FALSE(startup_entry_present(entry()));
    // Neither config() nor its autostart folder exists yet, so writing the entry has to create
    // them.
    ASSERT_TRUE(set_startup_entry(entry(), true, program));
    EXPECT_TRUE(startup_entry_present(entry()));
    EXPECT_EQ(validation(entry()), "");
    EXPECT_EQ(exec_of(entry()), (std::vector<std::string>{program.string(), "/startup"}));
    // The mode must be 0644: the entry is data that others may read, and it needs no execute bit.
    EXPECT_EQ(fs::status(entry()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    ASSERT_TRUE(set_startup_entry(entry(), false, program));
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_TRUE(set_startup_entry(entry(), false, program)) << "a missing entry is no error";
}

TEST_F(DesktopIntegrationTest, APathWithQuotesAndSpacesSurvivesTheExecLine) {
    // Quotes, blanks and the dollar sign have a meaning of their own in an Exec line, so they must
    // be escaped on writing. Read back, the whole path has to be one word, with /startup as the
    // second.
    const fs::path odd = make_program("my \"odd\" $prog");
    ASSERT_TRUE(set_startup_entry(entry(), true, odd));
    EXPECT_EQ(exec_of(entry()), (std::vector<std::string>{odd.string(), "/startup"}));
    EXPECT_EQ(validation(entry()), "");
}

TEST_F(DesktopIntegrationTest, AHiddenEntryOrOneWithoutExecIsNotPresent) {
    // Hidden=true marks an entry as deleted, even though its Exec line is complete.
    write(entry(), "[Desktop Entry]\nType=Application\nName=Harvel\nExec=harvel /startup\nHidden=true\n");
    EXPECT_FALSE(startup_entry_present(entry()));
    write(entry(), "[Desktop Entry]\nType=Application\nName=Harvel\n");
    EXPECT_FALSE(startup_entry_present(entry()));
    // Text without a group header can't be parsed; that counts as no entry rather than as a
    // failure.
    write(entry(), "not a desktop file");
    EXPECT_FALSE(startup_entry_present(entry()));
}

TEST_F(DesktopIntegrationTest, OnlyOurEntryWithoutTheSwitchIsRepaired) {
    const fs::path other = make_program("other");
    fs::create_symlink(program, bin() / "harvel-link");
    struct Case {
        std::string exec;
        bool repaired;
    };
    // An entry is repaired when its first word leads to our program and no later word is the
    // switch. In the fifth case the glued path names a file that isn't our program, and in the
    // last the line can't be split into words at all.
    const Case cases[] = {
        {"\"" + program.string() + "\"", true},
        {(bin() / "harvel-link").string() + " --minimized", true},  // the same program through a link
        {program.string() + " /STARTUP", false},                     // the switch in any letter case
        {"\"" + program.string() + "\" --x /startup", false},
        {program.string() + "/startup", false},  // glued: another path
        {"\"" + other.string() + "\"", false},
        {"\"" + program.string(), false},  // broken quoting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        const std::string text = "[Desktop Entry]\nType=Application\nName=Harvel\nExec=" + c.exec + "\n";
        write(entry(), text);
        EXPECT_EQ(repair_startup_entry(entry(), program), c.repaired);
        if (c.repaired) {
            // The line is written anew, not added to: the link gives way to the program's own
            // path, and --minimized is dropped.
            EXPECT_EQ(exec_of(entry()), (std::vector<std::string>{program.string(), "/startup"}));
            EXPECT_EQ(validation(entry()), "");
        } else {
            // An entry that isn't repaired must stay the same byte for byte.
            EXPECT_EQ(read_file(entry()), text);
        }
    }
}

TEST_F(DesktopIntegrationTest, AnOffscreenRunUsesOnlyItsTestEntry) {
    environment.set("QRV_OFFSCREEN", "1");
    environment.set("QRV_TEST_RUN_VALUE", "");
    EXPECT_EQ(autostart_entry_path(), std::nullopt);
    // With no test entry named, turning on reports success yet writes nothing, so an off-screen
    // run leaves the real autostart folder alone.
    EXPECT_TRUE(set_startup_entry(true));
    EXPECT_FALSE(repair_startup_entry());
    EXPECT_FALSE(fs::exists(config() / "autostart"));

    // The first value lacks the expected prefix. The second has it but would climb out of the
    // autostart folder, since the value becomes part of a file name.
    for (const char* refused : {"Other", "HarvelTest/../../escape"}) {
        environment.set("QRV_TEST_RUN_VALUE", refused);
        EXPECT_EQ(autostart_entry_path(), std::nullopt) << refused;
    }
    environment.set("QRV_TEST_RUN_VALUE", "HarvelTest7");
    EXPECT_EQ(autostart_entry_path(), config() / "autostart/HarvelTest7.desktop");
}

TEST_F(DesktopIntegrationTest, TurningOnMakesUsTheDefaultAndOffGivesItBack) {
    other_handler("other-torrent", "Other Torrent");
    // Another program holds both types beforehand, and text/html is an unrelated line that must
    // come through the edit.
    write(config() / "mimeapps.list",
          "[Default Applications]\napplication/x-bittorrent=other-torrent.desktop;\n"
          "x-scheme-handler/magnet=other-torrent.desktop;\ntext/html=firefox.desktop\n");

    ASSERT_TRUE(set_torrent_associations(folders(), true, program, desktop_icon_png()));
    const fs::path ours = data() / "applications/harvel.desktop";
    EXPECT_EQ(validation(ours), "");
    EXPECT_EQ(exec_of(ours), (std::vector<std::string>{program.string()}));
    EXPECT_TRUE(fs::is_regular_file(data() / "icons/hicolor/256x256/apps/harvel.png"));
    for (const char* type : {"application/x-bittorrent", "x-scheme-handler/magnet"}) {
        EXPECT_EQ(xdg_mime(type), "harvel.desktop") << type;
    }
    EXPECT_TRUE(opens_torrent_files(XdgFolders::from_environment())) << "a later start settles on";
    const std::string list = read_file(config() / "mimeapps.list");
    // Ours goes in front and the former default stays behind it in the same entry, which is what
    // turning off falls back to.
    EXPECT_NE(list.find("application/x-bittorrent=harvel.desktop;other-torrent.desktop;"), std::string::npos) << list;
    EXPECT_NE(list.find("text/html=firefox.desktop"), std::string::npos) << list;
    // While we are the default for both types there is no other holder to name.
    EXPECT_EQ(other_torrent_handlers(program), std::vector<std::string>{});

    ASSERT_TRUE(set_torrent_associations(folders(), false, program, desktop_icon_png()));
    EXPECT_FALSE(fs::exists(ours));
    EXPECT_FALSE(fs::exists(data() / "icons/hicolor/256x256/apps/harvel.png"));
    for (const char* type : {"application/x-bittorrent", "x-scheme-handler/magnet"}) {
        // With our id gone the former handler leads again, so the user gets back the choice made
        // before.
        EXPECT_EQ(xdg_mime(type), "other-torrent.desktop") << type;
    }
    EXPECT_FALSE(opens_torrent_files(XdgFolders::from_environment()));
    EXPECT_EQ(other_torrent_handlers(program), std::vector<std::string>{"Other Torrent"});
}

TEST_F(DesktopIntegrationTest, OffLeavesAHarvelDesktopOfAnotherProgram) {
    const fs::path other = make_program("elsewhere");
    const fs::path theirs = data() / "applications/harvel.desktop";
    const std::string text = "[Desktop Entry]\nType=Application\nName=Harvel\nExec=" + other.string() + " %u\n";
    write(theirs, text);
    // Ownership goes by the program in the Exec line, not by the file's name: this one is named
    // like ours but starts another program, so turning off must not remove it.
    ASSERT_TRUE(set_torrent_associations(folders(), false, program, {}));
    EXPECT_EQ(read_file(theirs), text);
}

TEST_F(DesktopIntegrationTest, AnEntryForAllUsersLeavesOnlyTheDefaultsToWrite) {
    write(system_data() / "applications/harvel.desktop",
          "[Desktop Entry]\nType=Application\nName=Harvel\nExec=" + program.string() +
              " %u\nMimeType=application/x-bittorrent;x-scheme-handler/magnet;\n");
    EXPECT_TRUE(registered_for_all_users(folders(), program));
    // The same entry doesn't count for a different program, because its Exec line names ours.
    EXPECT_FALSE(registered_for_all_users(folders(), make_program("another")));

    // The shared entry already describes the program, so no copy goes into the user's folder; the
    // defaults still have to be set for this user.
    ASSERT_TRUE(set_torrent_associations(folders(), true, program, desktop_icon_png()));
    EXPECT_FALSE(fs::exists(data() / "applications/harvel.desktop"));
    // The user's folder has no such desktop file, so xdg-mime can accept this id only through the
    // shared data folder.
    EXPECT_EQ(xdg_mime("application/x-bittorrent"), "harvel.desktop");
    EXPECT_EQ(xdg_mime("x-scheme-handler/magnet"), "harvel.desktop");
}

TEST_F(DesktopIntegrationTest, OtherHoldersAreNamedOnceAsTheDesktopReadsThem) {
    other_handler("gnome-torrent", "Gnome Torrent");
    // Just the list with the gnome prefix is written, so the answer depends on which desktop is
    // running.
    write(config() / "gnome-mimeapps.list",
          "[Default Applications]\napplication/x-bittorrent=gnome-torrent.desktop\n"
          "x-scheme-handler/magnet=gnome-torrent.desktop\n");
    EXPECT_EQ(other_torrent_handlers(program), std::vector<std::string>{}) << "not read outside GNOME";
    // Changed between two calls with the same files, so the differing answers come from the
    // desktop's name alone.
    environment.set("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_EQ(xdg_mime("application/x-bittorrent", "GNOME"), "gnome-torrent.desktop");
    // The handler holds both the torrent and the magnet type, yet its name must appear a single
    // time.
    EXPECT_EQ(other_torrent_handlers(program), std::vector<std::string>{"Gnome Torrent"});
}

}  // namespace
}  // namespace harvel::platform
