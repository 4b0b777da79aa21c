// The default browser as the desktop names it, read from real MIME-apps
// lists and desktop files in a temporary XDG tree, and the agent it gives.

#include "cli/default_browser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/web/user_agent.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;
using engine::BrowserFamily;

// Builds a small XDG tree in a temporary folder: lists under config, desktop files under
// data/applications. The helpers write into it, and found() runs the detection on just these
// folders and returns the browser's description, so the desktop settings of the machine play no
// part.
class DefaultBrowser : public ::testing::Test {
protected:
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // The second group carries an Exec of its own, so a reader that ignored group headers could
    // take /bin/false for the browser's program.
    void desktop_file(const std::string& id, const std::string& exec) {
        write(applications() / id, "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + exec +
                                       "\n[Desktop Action new-window]\nExec=/bin/false\n");
    }
    // The https entry under Added Associations is a decoy naming a desktop file that no test
    // writes; the entries passed in stand under Default Applications, the group that counts.
    void list(const std::string& name, const std::string& entries) {
        write(config() / name, "[Added Associations]\nx-scheme-handler/https=other.desktop\n"
                               "[Default Applications]\n" + entries);
    }
    fs::path config() const { return tree.path() / "config"; }
    fs::path applications() const { return tree.path() / "data" / "applications"; }
    platform::XdgFolders folders(std::vector<std::string> desktops = {}) const {
        // The order matters: the config folder is searched before the applications folder. Without
        // desktop names, no desktop's own list is consulted.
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
    // The last two cases give no browser for different reasons: one Exec line has a quote that is
    // never closed and cannot be split into words, the other is well formed but starts an editor.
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
        // The first id has no desktop file, so each case also checks that the look-up passes over
        // it to the next id in the list.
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

    // This list comes after the one in config, which still names only an http handler. Its https
    // entry wins all the same, so every list is asked for https before any is asked for http.
    write(applications() / "mimeapps.list",
          "[Default Applications]\nx-scheme-handler/https=firefox.desktop\n");
    EXPECT_EQ(found(), "Firefox ?");  // https first, from any list

    // Replaces the http entry written above, so now both ordinary lists name Firefox for https and
    // only the gnome list names Chromium.
    list("mimeapps.list", "x-scheme-handler/https=firefox.desktop\n");
    list("gnome-mimeapps.list", "x-scheme-handler/https=chromium.desktop\n");
    EXPECT_EQ(found(), "Firefox ?");
    EXPECT_EQ(found({"gnome"}), "Chromium ?");  // the desktop's own list comes first
}

// What the desktop's own tool says is the default browser, asked in the
// same tree; the programs the desktop files name exist there, as the tool
// requires.
std::string xdg_settings_browser(const fs::path& tree) {
    const auto tool = harvel::testing::find_program("xdg-settings");
    // This text equals no desktop id, so a machine without the tool fails the comparison instead
    // of passing it unnoticed.
    if (!tool) return "(xdg-settings missing)";
    // Numbers the output files, so each call reads only what its own run of the tool wrote.
    static int asked = 0;
    const fs::path output = tree / ("xdg-settings-" + std::to_string(++asked) + ".out");
    // env -i drops the tester's environment, so the tool sees no running desktop session. The two
    // system folder lists point at a folder that is never created, which leaves the temporary tree
    // as the source of lists and desktop files.
    auto child = harvel::testing::ChildProcess::spawn(
        {"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "HOME=" + tree.string(),
         "XDG_CONFIG_HOME=" + (tree / "config").string(), "XDG_DATA_HOME=" + (tree / "data").string(),
         "XDG_CONFIG_DIRS=" + (tree / "none").string(), "XDG_DATA_DIRS=" + (tree / "none").string(),
         tool->string(), "get", "default-web-browser"},
        output);
    if (!child) return child.error();
    child->wait_for_exit(std::chrono::seconds(60));
    std::ifstream in(output);
    std::string first;
    std::getline(in, first);
    return first;
}

TEST_F(DefaultBrowser, TheDesktopsOwnToolAgrees) {
    // Writes an executable stub and returns its absolute path. The relative path keeps the
    // program's usual name, because the family is recognised from it.
    const auto program = [&](const std::string& relative) {
        const fs::path path = tree.path() / relative;
        write(path, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
        return path.string();
    };
    struct Case {
        std::string id;
        std::string exec;
        std::string found;
    };
    const Case cases[] = {
        {"firefox-esr.desktop", program("usr/lib/firefox-esr/firefox-esr") + " %u", "Firefox ?"},
        {"chromium.desktop", program("usr/bin/chromium") + " %U", "Chromium ?"},
        {"org.mozilla.firefox.desktop",
         program("usr/bin/flatpak") + " run --branch=stable --arch=x86_64 --command=firefox "
                                      "--file-forwarding org.mozilla.firefox @@u %u @@",
         "Firefox ?"},
        {"broken.desktop", "\"" + program("usr/bin/firefox") + " %u", "none Harvel knows"},
    };
    for (const Case& c : cases) {
        // Clears the desktop files of the case before, so that neither side can fall back on one
        // of them, above all in the broken case, which must find no browser.
        fs::remove_all(applications());
        desktop_file(c.id, c.exec);
        // Both schemes name the same file, so the comparison does not depend on which of them the
        // tool asks about.
        write(config() / "mimeapps.list", "[Default Applications]\nx-scheme-handler/https=" + c.id +
                                              "\nx-scheme-handler/http=" + c.id + "\n");
        EXPECT_EQ(found(), c.found) << c.exec;
        // Compares the desktop id, the step before any family is recognised, with the tool's
        // answer.
        const auto ours = platform::default_browser(folders());
        EXPECT_EQ(ours ? ours->desktop_id : "", xdg_settings_browser(tree.path())) << c.exec;
    }
}

TEST_F(DefaultBrowser, TheLogLineNamesTheBrowserAndTheAgentInForce) {
    desktop_file("firefox-esr.desktop", "/usr/lib/firefox-esr/firefox-esr %u");
    list("mimeapps.list", "x-scheme-handler/https=firefox-esr.desktop\n");
    // The time taken and the major version are left open as digits: without a known version the
    // major follows the date, so a fixed number would soon stop matching.
    const std::regex firefox(
        R"(default browser: Firefox \? \(\d+ ms\); links added by hand go as Mozilla/5\.0 \(X11; Linux x86_64; rv:\d+\.0\) Gecko/20100101 Firefox/\d+\.0)");
    const std::string found_line = detect_and_apply(folders());
    EXPECT_TRUE(std::regex_match(found_line, firefox)) << found_line;

    // With the lists gone no browser is found. The agent is state of the whole process, so the
    // second call also has to undo the Firefox agent that the first one set; the last check looks
    // for leftovers of it.
    fs::remove_all(config());
    const std::string none_line = detect_and_apply(folders());
    EXPECT_TRUE(none_line.starts_with("default browser: none Harvel knows (")) << none_line;
    EXPECT_TRUE(none_line.ends_with(" ms); links added by hand go as " + engine::current_user_agent()))
        << none_line;
    EXPECT_EQ(none_line.find("Firefox"), std::string::npos) << none_line;
}

// The reads the Options window makes each frame: the recognised family
// and the automatic agent; the look-up counts as ended only once its
// thread is done.
TEST_F(DefaultBrowser, TheRegistryReadsNameTheBrowserAndKeepTheAutomaticAgent) {
    // Needs a process in which the background look-up has not been started, so no test that runs
    // before this one may call start_default_browser_detection.
    EXPECT_FALSE(default_browser_looked_up()) << "nothing was started in this process yet";
    EXPECT_FALSE(default_browser_name());
    desktop_file("chromium.desktop", "/usr/bin/chromium %U");
    list("mimeapps.list", "x-scheme-handler/https=chromium.desktop\n");
    detect_and_apply(folders());
    EXPECT_EQ(engine::detected_browser_family(), BrowserFamily::Chromium);
    const std::string chromium = engine::current_user_agent();
    EXPECT_NE(chromium.find("Chrome/"), std::string::npos) << chromium;

    // An empty profile clears the detected family, and the agent falls back to the engine's
    // default.
    engine::set_browser_profile(std::nullopt);
    EXPECT_FALSE(engine::detected_browser_family());
    EXPECT_EQ(engine::current_user_agent(), engine::default_browser_agent);

    // This look-up takes no folders from the test, so which browser it finds is not known here.
    // The checks ask only that it has ended and that both reads agree on whether there is a
    // browser.
    start_default_browser_detection();
    wait_for_default_browser(std::chrono::seconds(60));
    EXPECT_TRUE(default_browser_looked_up());
    EXPECT_EQ(default_browser_name().has_value(), engine::detected_browser_family().has_value());
}

TEST(ExecWords, QuotingIsUndoneAndFieldCodesDropped) {
    struct Case {
        std::string exec;
        std::optional<std::vector<std::string>> words;
    };
    // A doubled percent sign stands for one, so 100%% becomes 100%, while %u and %U vanish without
    // leaving an empty word. Inside quotes a backslash escapes a quote, a backslash or a dollar
    // sign. An unclosed quote yields no words at all, not the part read so far.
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
    // No version is given, so the major is worked out from the date passed in: 143 on 16 September
    // 2025 and 144 on 14 October, 28 days later. Fixed dates keep the result the same whenever the
    // test runs.
    const engine::DetectedBrowser firefox{.family = BrowserFamily::Firefox, .version = {}};
    EXPECT_EQ(engine::browser_agent(firefox, 2025y / September / 16),
              "Mozilla/5.0 (X11; Linux x86_64; rv:143.0) Gecko/20100101 Firefox/143.0");
    // Four weeks later the next major is current.
    EXPECT_EQ(engine::browser_agent(firefox, 2025y / October / 14),
              "Mozilla/5.0 (X11; Linux x86_64; rv:144.0) Gecko/20100101 Firefox/144.0");
    // A known version beats the date: even in 2030 the agent says 141. Only the major is taken
    // from "141.0.1"; the other parts are written as zeros.
    const engine::DetectedBrowser chromium{.family = BrowserFamily::Chromium, .version = "141.0.1"};
    EXPECT_EQ(engine::browser_agent(chromium, 2030y / January / 1),
              "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/141.0.0.0 Safari/537.36");
}

}  // namespace
}  // namespace harvel::cli
