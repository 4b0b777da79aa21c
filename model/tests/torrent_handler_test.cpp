// The torrent choice settled once: an older file's choice, the off-screen
// run's "off", and otherwise the desktop's own answer for torrent files,
// which `xdg-mime query default` must give alike from the same folders.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "model/settings/settings_form.h"
#include "model/settings/torrent_handler.h"
#include "platform/tests/scoped_environment.h"
#include "platform/torrent_files.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::model {
namespace {

// Desktop folders of the test's own: our desktop file and another
// program's, and a MIME-apps list as each case writes it. Neither desktop
// file claims the type itself, since xdg-mime would fall back to such a
// claim where the lists name nothing, and only the lists' choice counts.
class Desktop {
public:
    explicit Desktop(const std::string& torrent_line) {
        std::filesystem::create_directories(folder_.path() / "data/applications");
        std::filesystem::create_directories(folder_.path() / "config");
        for (const char* id : {"harvel.desktop", "other.desktop"}) {
            folder_.write("data/applications/" + std::string(id),
                          "[Desktop Entry]\nType=Application\nName=x\nExec=/usr/bin/true %U\n");
        }
        folder_.write("config/mimeapps.list", "[Default Applications]\n" + torrent_line + "\n");
        environment_.set("XDG_CONFIG_HOME", (folder_.path() / "config").string());
        environment_.set("XDG_DATA_HOME", (folder_.path() / "data").string());
        environment_.set("XDG_CONFIG_DIRS", (folder_.path() / "none").string());
        environment_.set("XDG_DATA_DIRS", (folder_.path() / "none").string());
        environment_.set("XDG_CURRENT_DESKTOP", "");
        environment_.set("DE", "");
    }

    // What xdg-mime names, trimmed; empty for none.
    std::string oracle() const {
        const auto program = testing::find_program("xdg-mime");
        EXPECT_TRUE(program) << "xdg-mime is in scripts/setup";
        if (!program) return "";
        const auto log = folder_.path() / "oracle.txt";
        auto child = testing::ChildProcess::spawn(
            {program->string(), "query", "default", std::string(platform::torrent_mime_type)}, log);
        EXPECT_TRUE(child) << child.error();
        if (!child) return "";
        EXPECT_EQ(child->wait_for_exit(std::chrono::seconds(30)), 0);
        std::ifstream in(log);
        std::string line;
        std::getline(in, line);
        return line;
    }

private:
    testing::TempFolder folder_;
    platform::test::ScopedEnvironment environment_;
};

TEST(TorrentHandler, TheDesktopsAnswerIsXdgMimesAnswer) {
    const struct {
        const char* line;
        bool ours;
    } cases[] = {
        {"application/x-bittorrent=harvel.desktop;", true},
        {"application/x-bittorrent=other.desktop;harvel.desktop;", false},
        {"text/plain=harvel.desktop;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Desktop desktop(c.line);
        EXPECT_EQ(desktop.oracle() == platform::own_desktop_id, c.ours);
        const auto folders = platform::XdgFolders::from_environment();
        EXPECT_EQ(platform::opens_torrent_files(folders), c.ours);

        Settings settings;
        EXPECT_TRUE(settle_torrent_handler(settings, {}, folders));
        EXPECT_EQ(settings.torrent_handler, c.ours);
        Settings portable;
        EXPECT_TRUE(settle_torrent_handler(portable, {.portable = true}, folders));
        EXPECT_EQ(portable.torrent_handler, c.ours);
    }
}

TEST(TorrentHandler, SettlesOnceAndAnOlderChoiceOrAnOffscreenRunComesFirst) {
    Desktop desktop("application/x-bittorrent=harvel.desktop;");
    const auto folders = platform::XdgFolders::from_environment();
    const struct {
        const char* stored;
        TorrentHandlerRun run;
        bool settles;
        bool settled;
    } cases[] = {
        {R"({"torrent_associations": true})", {.offscreen = true}, true, true},
        {R"({"torrent_associations": true, "torrent_handler": false})", {}, false, false},
        {R"({"torrent_handler": false})", {}, false, false},
        {R"({})", {.offscreen = true}, true, false},
        {R"({"torrent_handler": null})", {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto settings = settings_from_text(c.stored);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settle_torrent_handler(*settings, c.run, folders), c.settles);
        EXPECT_EQ(settings->torrent_handler, c.settled);
        EXPECT_FALSE(settle_torrent_handler(*settings, c.run, folders));
        // Written as settled, and the older key never.
        const auto value = settings->to_value();
        EXPECT_EQ(value["torrent_handler"], c.settled);
        EXPECT_FALSE(value.contains("torrent_associations"));
    }
}

}  // namespace
}  // namespace harvel::model
