// The default browser as the desktop names it, read from real MIME-apps
// lists and desktop files in a temporary XDG tree, and the agent it gives.

#include "cli/default_browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/temp_folder.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;
using engine::BrowserFamily;

class DefaultBrowser : public ::testing::Test {
protected:
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void desktop_file(const std::string& id, const std::string& exec) {
        write(applications() / id, "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + exec +
                                       "\n[Desktop Action new-window]\nExec=/bin/false\n");
    }
    void list(const std::string& name, const std::string& entries) {
        write(config() / name, "[Added Associations]\nx-scheme-handler/https=other.desktop\n"
                               "[Default Applications]\n" + entries);
    }
    fs::path config() const { return tree.path() / "config"; }
    fs::path applications() const { return tree.path() / "data" / "applications"; }
    platform::XdgFolders folders(std::vector<std::string> desktops = {}) const {
        return {.lists = {config(), applications()},
                .applications = {applications()},
                .desktops = std::move(desktops)};
    }
    std::string found(std::vector<std::string> desktops = {}) const {
        return browser_description(detect_default_browser(folders(std::move(desktops))));
    }

    testing::TempFolder tree;
};

TEST_F(DefaultBrowser, TheHttpsHandlersProgramNamesTheFamily) {
    struct Case {
        std::string id;
        std::string exec;
        std::string found;
    };
    const Case cases[] = {
        {"firefox-esr.desktop", "/usr/lib/firefox-esr/firefox-esr %u", "Firefox ?"},
        {"chromium.desktop", "/usr/bin/chromium %U", "Chromium ?"},
        {"google-chrome.desktop", "/usr/bin/google-chrome-stable %U", "Chrome ?"},
        // A flatpak's program is flatpak itself: the desktop id names it.
        {"org.mozilla.firefox.desktop",
         "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=firefox "
         "--file-forwarding org.mozilla.firefox @@u %u @@",
         "Firefox ?"},
        // A program called launcher is named by its folder.
        {"vivaldi-app.desktop", "\"/opt/Vivaldi/launcher\" %U", "Vivaldi ?"},
        {"broken.desktop", "\"/usr/bin/firefox %u", "none Harvel knows"},
        {"editor.desktop", "/usr/bin/gedit %U", "none Harvel knows"},
    };
    for (const Case& c : cases) {
        desktop_file(c.id, c.exec);
        list("mimeapps.list", "x-scheme-handler/https=missing.desktop;" + c.id + ";\n");
        EXPECT_EQ(found(), c.found) << c.exec;
    }
}

TEST_F(DefaultBrowser, ListsAreReadInTheirOrder) {
    desktop_file("firefox.desktop", "firefox %u");
    desktop_file("chromium.desktop", "chromium %U");
    EXPECT_EQ(found(), "none Harvel knows");  // no list at all

    list("mimeapps.list", "x-scheme-handler/http=chromium.desktop\n");
    EXPECT_EQ(found(), "Chromium ?");  // http when no list names an https handler

    write(applications() / "mimeapps.list",
          "[Default Applications]\nx-scheme-handler/https=firefox.desktop\n");
    EXPECT_EQ(found(), "Firefox ?");  // https first, from any list

    list("mimeapps.list", "x-scheme-handler/https=firefox.desktop\n");
    list("gnome-mimeapps.list", "x-scheme-handler/https=chromium.desktop\n");
    EXPECT_EQ(found(), "Firefox ?");
    EXPECT_EQ(found({"gnome"}), "Chromium ?");  // the desktop's own list comes first
}

TEST(ExecWords, QuotingIsUndoneAndFieldCodesDropped) {
    struct Case {
        std::string exec;
        std::optional<std::vector<std::string>> words;
    };
    const Case cases[] = {
        {"/usr/bin/firefox %u", std::vector<std::string>{"/usr/bin/firefox"}},
        {"\"/opt/My Browser/run\" --new %U",
         std::vector<std::string>{"/opt/My Browser/run", "--new"}},
        {R"("a \"b\" \\c \$d" 100%%)", std::vector<std::string>{R"(a "b" \c $d)", "100%"}},
        {"  spaced\targs  ", std::vector<std::string>{"spaced", "args"}},
        {"\"unclosed", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::exec_words(c.exec), c.words) << c.exec;
}

TEST(BrowserAgent, TheFamilysAgentForLinuxWithAMajorFromTheDate) {
    using namespace std::chrono;
    const engine::DetectedBrowser firefox{.family = BrowserFamily::Firefox, .version = {}};
    EXPECT_EQ(engine::browser_agent(firefox, 2025y / September / 16),
              "Mozilla/5.0 (X11; Linux x86_64; rv:143.0) Gecko/20100101 Firefox/143.0");
    // Four weeks later the next major is current.
    EXPECT_EQ(engine::browser_agent(firefox, 2025y / October / 14),
              "Mozilla/5.0 (X11; Linux x86_64; rv:144.0) Gecko/20100101 Firefox/144.0");
    const engine::DetectedBrowser chromium{.family = BrowserFamily::Chromium, .version = "141.0.1"};
    EXPECT_EQ(engine::browser_agent(chromium, 2030y / January / 1),
              "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/141.0.0.0 Safari/537.36");
}

}  // namespace
}  // namespace harvel::cli
