// The program the desktop opens magnet links, .torrent files and other file
// types with, read from MIME-apps lists and desktop files in a private XDG
// tree; xdg-mime, asked in the same tree, must name the same desktop file.

#include "platform/associations/associated_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "i18n/ui_locale.h"
#include "platform/tests/scoped_environment.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::platform::win32 {
namespace {

namespace fs = std::filesystem;

// Each test writes handler scripts, desktop files and default lists into a temporary tree, then
// looks the handler up and compares the answers. The fixture's helpers share that tree: bin/ holds
// the scripts, data/applications the desktop files and config/ the lists. A question can go three
// ways: ask() for the program and its name, ours() for the desktop id our reader picks, and
// oracle() for the id a child xdg-mime prints. The files must be written before the question,
// since the lookup reads them from disk.
const AssocQuery magnet{.name = "magnet", .flags = assocf_is_protocol};
// The flag decides how a name is read: magnet with the protocol flag is a URL scheme and becomes
// x-scheme-handler/magnet, while .torrent with no flag is a file extension, dot included.
const AssocQuery torrent{.name = ".torrent", .flags = 0};

class AssociatedProgramTest : public ::testing::Test {
protected:
    // The handlers' programs are found on PATH, the test's own folder first.
    AssociatedProgramTest() {
        const char* path = std::getenv("PATH");
        // The new value is joined into a string before set() runs, so getenv's pointer is read
        // while the variable is still unchanged. The old folders stay on the end so that system
        // tools can still be found.
        environment.set("PATH", bin().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    }

    fs::path config() const { return tree.path() / "config"; }
    fs::path data() const { return tree.path() / "data"; }
    fs::path bin() const { return tree.path() / "bin"; }

    // Adds the group header and Type itself, so a body starts at its own first key. Tests that
    // reuse an id count on the later write replacing the earlier one.
    void desktop_file(const std::string& id, const std::string& body) {
        fs::create_directories(data() / "applications");
        tree.write("data/applications/" + id, "[Desktop Entry]\nType=Application\n" + body);
    }
    // The script has nothing to run; the lookups need just a file of that name with its execute
    // bits set.
    fs::path program(const std::string& name) {
        fs::create_directories(bin());
        const fs::path path = tree.write("bin/" + name, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    void list(const std::string& name, const std::string& entries) {
        fs::create_directories(config());
        tree.write("config/" + name, "[Default Applications]\n" + entries);
    }
    // The config folder is listed before the data folder, the order in which the MIME-apps
    // standard ranks them. Desktop names are given in lower case, as they prefix a list's file
    // name: gnome selects gnome-mimeapps.list.
    XdgFolders folders(std::vector<std::string> desktops = {}) const {
        return {.lists = {config(), data() / "applications"},
                .applications = {data() / "applications"},
                .desktops = std::move(desktops)};
    }
    AssociatedProgram ask(const AssocQuery& query, std::string_view language = "en",
                          std::vector<std::string> desktops = {}) const {
        const XdgFolders where = folders(std::move(desktops));
        // Two separate lookups, so one field may be empty while the other has an answer.
        return {.executable = assoc_program(where, query.name, query.flags, AssocWhat::executable, language),
                .friendly_name =
                    assoc_program(where, query.name, query.flags, AssocWhat::friendly_name, language)};
    }
    // The desktop file our reader picks for the query's type, or "".
    std::string ours(const AssocQuery& query, std::vector<std::string> desktops = {}) const {
        // The query must map to a MIME type, as the optional is dereferenced here; magnet and
        // torrent both do.
        const auto handler =
            default_handler(folders(std::move(desktops)), *association_mime_type(query.name, query.flags));
        return handler ? handler->desktop_id : "";
    }
    // What `xdg-mime query default` names for the type in the same tree.
    std::string oracle(const std::string& mime_type, const std::string& desktop = "") const {
        const auto tool = harvel::testing::find_program("xdg-mime");
        EXPECT_TRUE(tool) << "xdg-mime is in scripts/setup";
        if (!tool) return "(xdg-mime missing)";
        // Static, so it counts on across the tests of one process: oracle-1.out, then
        // oracle-2.out. With a new file for each call, an earlier answer can't be read again.
        static int asked = 0;
        const fs::path output = tree.path() / ("oracle-" + std::to_string(++asked) + ".out");
        // env -i starts from an empty environment, so xdg-mime sees the folders named here and the
        // user's real associations stay out. The none folder is never created, which leaves out
        // the system-wide lists and desktop files as well.
        auto child = harvel::testing::ChildProcess::spawn(
            {"/usr/bin/env", "-i", "PATH=" + bin().string() + ":/usr/bin:/bin", "HOME=" + tree.path().string(),
             "XDG_CONFIG_HOME=" + config().string(), "XDG_DATA_HOME=" + data().string(),
             "XDG_CONFIG_DIRS=" + (tree.path() / "none").string(),
             "XDG_DATA_DIRS=" + (tree.path() / "none").string(), "XDG_CURRENT_DESKTOP=" + desktop,
             tool->string(), "query", "default", mime_type},
            output);
        // A failed start is returned as the answer: it matches no desktop id, so the comparison
        // fails and prints the reason.
        if (!child) return child.error();
        child->wait_for_exit(std::chrono::seconds(60));
        // Opened only after the wait, so that the child has had time to write. No output leaves
        // the string empty, which is how a type without a handler shows.
        std::ifstream in(output);
        std::string first;
        std::getline(in, first);
        return first;
    }

    harvel::testing::TempFolder tree;
    platform::test::ScopedEnvironment environment;
};

TEST_F(AssociatedProgramTest, TheQueriesMapToTheirMimeTypes) {
    EXPECT_EQ(association_mime_type("magnet", assocf_is_protocol), "x-scheme-handler/magnet");
    EXPECT_EQ(association_mime_type(".torrent", 0), "application/x-bittorrent");
    EXPECT_EQ(association_mime_type(".pdf", 0), "application/pdf");
    // Neither an unknown extension nor an empty name gets a fallback type: both come back as no
    // value.
    EXPECT_EQ(association_mime_type(".qrv-nothing-knows-this", 0), std::nullopt);
    EXPECT_EQ(association_mime_type("", 0), std::nullopt);
}

TEST_F(AssociatedProgramTest, TheDefaultHandlerGivesItsProgramAndName) {
    const fs::path script = program("foo-torrent");
    desktop_file("foo-torrent.desktop",
                 "Name=Foo Torrent\nName[fa]=تورنت فو\nExec=foo-torrent %U\n"
                 "MimeType=x-scheme-handler/magnet;application/x-bittorrent;\n");
    // One entry ends in a semicolon and the other doesn't; both spellings must lead to the same
    // handler.
    list("mimeapps.list", "x-scheme-handler/magnet=foo-torrent.desktop\n"
                          "application/x-bittorrent=foo-torrent.desktop;\n");
    const AssociatedProgram english{.executable = script.string(), .friendly_name = "Foo Torrent"};
    const AssociatedProgram persian{.executable = script.string(), .friendly_name = "تورنت فو"};
    for (const AssocQuery& query : {magnet, torrent}) {
        SCOPED_TRACE(query.name);
        EXPECT_EQ(ask(query), english);
        EXPECT_EQ(ask(query, "fa"), persian);
        // The file has Name[fa] but no Name[fa_IR], so the lookup has to fall back from language
        // with country to the language alone.
        EXPECT_EQ(ask(query, "fa_IR"), persian);
        EXPECT_EQ(ours(query), "foo-torrent.desktop");
        EXPECT_EQ(oracle(*association_mime_type(query.name, query.flags)), "foo-torrent.desktop");
    }
}

TEST_F(AssociatedProgramTest, EachAnswerIsLookedUpOnItsOwn) {
    const fs::path script = program("nameless");
    // This program exists on PATH, so the case with the open quote fails for its quoting and not
    // for want of a program.
    program("broken");
    struct Case {
        std::string desktop;
        AssociatedProgram expected;
    };
    // The first two have no usable name, absent or only blanks, yet still give the program. The
    // other four give the name but no program: an unclosed quote, a field code with no program
    // before it, a program not on PATH, and a path of a slash plus assoc_answer_units characters,
    // one more than that constant.
    const Case cases[] = {
        {"Exec=nameless %U\n", {.executable = script.string(), .friendly_name = std::nullopt}},
        {"Name=  \nExec=" + script.string() + "\n", {.executable = script.string(), .friendly_name = std::nullopt}},
        {"Name=Broken\nExec=\"broken %U\n", {.executable = std::nullopt, .friendly_name = "Broken"}},
        {"Name=Empty\nExec=%U\n", {.executable = std::nullopt, .friendly_name = "Empty"}},
        {"Name=Elsewhere\nExec=qrv-not-on-any-path %U\n", {.executable = std::nullopt, .friendly_name = "Elsewhere"}},
        {"Name=Long\nExec=/" + std::string(assoc_answer_units, 'x') + "\n",
         {.executable = std::nullopt, .friendly_name = "Long"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        desktop_file("handler.desktop", c.desktop);
        list("mimeapps.list", "x-scheme-handler/magnet=handler.desktop\napplication/x-bittorrent=handler.desktop\n");
        EXPECT_EQ(ask(magnet), c.expected);
        EXPECT_EQ(ask(torrent), c.expected);
        // The handler stays the chosen one even where its program or its name can't be given.
        EXPECT_EQ(ours(magnet), "handler.desktop");
    }
    // xdg-mime names a handler whose program it finds, as ours does.
    desktop_file("handler.desktop", cases[0].desktop);
    EXPECT_EQ(oracle("x-scheme-handler/magnet"), "handler.desktop");
}

TEST_F(AssociatedProgramTest, NoAssociationGivesNothing) {
    program("other");
    desktop_file("other.desktop", "Name=Other\nExec=other %f\n");
    // Each type fails in its own way: magnet names a desktop file that doesn't exist, and the
    // torrent type has no entry at all. The one real handler is listed for text/plain, so it must
    // not be offered for either.
    list("mimeapps.list", "text/plain=other.desktop\nx-scheme-handler/magnet=missing.desktop\n");
    for (const AssocQuery& query : {magnet, torrent}) {
        SCOPED_TRACE(query.name);
        EXPECT_EQ(ask(query), AssociatedProgram{});
        EXPECT_EQ(ours(query), "");
    }
    EXPECT_EQ(oracle("application/x-bittorrent"), "");
}

TEST_F(AssociatedProgramTest, TheDesktopsOwnListComesFirst) {
    const fs::path foo = program("foo-torrent");
    const fs::path bar = program("bar-torrent");
    desktop_file("foo-torrent.desktop", "Name=Foo Torrent\nExec=foo-torrent %U\n");
    desktop_file("bar-torrent.desktop", "Name=Bar Torrent\nExec=bar-torrent %U\n");
    list("mimeapps.list", "x-scheme-handler/magnet=foo-torrent.desktop\n"
                          "application/x-bittorrent=foo-torrent.desktop\n");
    // Both lists sit in the same folder and disagree, so the answer shows which one took
    // precedence.
    list("gnome-mimeapps.list", "x-scheme-handler/magnet=bar-torrent.desktop\n"
                                "application/x-bittorrent=bar-torrent.desktop\n");
    for (const AssocQuery& query : {magnet, torrent}) {
        SCOPED_TRACE(query.name);
        const std::string type = *association_mime_type(query.name, query.flags);
        EXPECT_EQ(ask(query, "en", {"gnome"}),
                  (AssociatedProgram{.executable = bar.string(), .friendly_name = "Bar Torrent"}));
        EXPECT_EQ(ours(query, {"gnome"}), "bar-torrent.desktop");
        // xdg-mime gets the desktop's name in capitals and our reader gets it in lower case; both
        // must reach the same list.
        EXPECT_EQ(oracle(type, "GNOME"), "bar-torrent.desktop");
        // With no desktop named, the prefixed list must not count and the plain one decides.
        EXPECT_EQ(ask(query).executable, foo.string());
        EXPECT_EQ(oracle(type), "foo-torrent.desktop");
    }
}

TEST_F(AssociatedProgramTest, AFileTypesProgram) {
    const fs::path viewer = program("test-viewer");
    desktop_file("test-viewer.desktop", "Name=Test Viewer\nExec=test-viewer %f\n");
    list("mimeapps.list", "application/pdf=test-viewer.desktop\n");
    EXPECT_EQ(oracle("application/pdf"), "test-viewer.desktop");
    const XdgFolders where = folders();
    EXPECT_EQ(assoc_program(where, ".pdf", 0, AssocWhat::executable, "en"), viewer.string());
    EXPECT_EQ(assoc_program(where, ".pdf", 0, AssocWhat::friendly_name, "en"), "Test Viewer");
    // The extension maps to no MIME type, so there is no handler to look for and both kinds of
    // answer are empty.
    EXPECT_EQ(assoc_program(where, ".qrv-nothing-knows-this", 0, AssocWhat::executable, "en"), std::nullopt);
    EXPECT_EQ(assoc_program(where, ".qrv-nothing-knows-this", 0, AssocWhat::friendly_name, "en"),
              std::nullopt);
}

// The caller's form reads the folders from the environment and the name in
// the interface language.
TEST_F(AssociatedProgramTest, TheEnvironmentsFoldersAndTheInterfaceLanguage) {
    // GIO reads its MIME database's folders once: read them before the
    // environment below hides the system's.
    ASSERT_EQ(association_mime_type(".torrent", 0), "application/x-bittorrent");
    const fs::path script = program("foo-torrent");
    desktop_file("foo-torrent.desktop", "Name=Foo Torrent\nName[fa]=تورنت فو\nExec=foo-torrent %U\n");
    list("mimeapps.list", "application/x-bittorrent=foo-torrent.desktop\n");
    environment.set("XDG_CONFIG_HOME", config().string());
    environment.set("XDG_DATA_HOME", data().string());
    environment.set("XDG_CONFIG_DIRS", (tree.path() / "none").string());
    environment.set("XDG_DATA_DIRS", (tree.path() / "none").string());
    // An empty desktop name keeps any desktop's own list out of the search.
    environment.set("XDG_CURRENT_DESKTOP", "");
    // From here on PATH holds the test's folder alone, so a bare program name can be found nowhere
    // else.
    environment.set("PATH", bin().string());
    i18n::set_ui_language("fa");
    const AssociatedProgram found = associated_program(torrent);
    // The interface language is not kept by the fixture, so it is put back by hand, before the
    // checks.
    i18n::set_ui_language("en");
    EXPECT_EQ(found, (AssociatedProgram{.executable = script.string(), .friendly_name = "تورنت فو"}));
    // The private list has no magnet entry and the system's folders are hidden, so both fields
    // stay empty.
    EXPECT_EQ(associated_program(magnet), AssociatedProgram{});
}

}  // namespace
}  // namespace harvel::platform::win32
