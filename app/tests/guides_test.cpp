// The guides' addresses: a topic's page under the project's documentation
// with its anchor kept, the local HARVEL.html beside the program for the
// browser guide (and the online page once it is gone), every Help topic
// found among the pages the build made (beside the program and where the
// package installs them, in English and Persian, anchors included),
// Help's address reaching a stand-in xdg-open, and a notice with the
// page's path when no program opens it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/help/guide_topics.h"
#include "app/help/guides.h"
#include "app/tests/stand_in_opener.h"
#include "model/notices/notice_list.h"
#include "testing/temp_folder.h"

namespace harvel::app::help {
namespace {

namespace fs = std::filesystem;

std::string docs(std::string_view rest) { return std::string(project_address()) + "/blob/main/docs/" + std::string(rest); }

TEST(Guides, ATopicIsItsPageUnderTheDocumentation) {
    struct Case {
        std::string_view topic;
        std::string address;
    };
    const Case cases[] = {
        {"options.md", docs("options.md")},
        {"queues-and-scheduler.md#the-scheduler-window", docs("queues-and-scheduler.md#the-scheduler-window")},
        {"a.md#x#y", docs("a.md#x#y")},
        {"", std::string(project_address())},
        {"guide-catch-browser-downloads.md", docs("guide-catch-browser-downloads.md")},
    };
    for (const Case& c : cases) EXPECT_EQ(guide_address(c.topic, std::nullopt), c.address) << c.topic;
}

TEST(Guides, TheBrowserGuideIsTheLocalFileBesideTheProgramWhileItIsThere) {
    testing::TempFolder folder;
    const fs::path program = folder.path() / "my programs" / "harvel";
    fs::create_directories(program.parent_path());
    testing::write_file(program, "");
    const std::string topic = "guide-catch-browser-downloads.md";
    EXPECT_EQ(guide_address(topic, program), docs(topic));

    testing::write_file(program.parent_path() / "HARVEL.html", "<html></html>");
    EXPECT_EQ(guide_address(topic, program), "file://" + (folder.path() / "my%20programs/HARVEL.html").string());
    // Only that topic has a local copy.
    EXPECT_EQ(guide_address("options.md", program), docs("options.md"));

    fs::remove(program.parent_path() / "HARVEL.html");
    EXPECT_EQ(guide_address(topic, program), docs(topic));
}

std::string read_all(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file:// address of a page and its fragment: the page's path (the test's
// folders hold no byte that needs encoding) and the anchor's id.
struct LocalPage {
    fs::path file;
    std::string anchor;
};
std::optional<LocalPage> local_page(std::string_view address) {
    constexpr std::string_view scheme = "file://";
    if (!address.starts_with(scheme)) return std::nullopt;
    const std::string_view rest = address.substr(scheme.size());
    const auto hash = rest.find('#');
    return LocalPage{fs::path(std::string(rest.substr(0, hash))),
                     hash == std::string_view::npos ? std::string() : std::string(rest.substr(hash + 1))};
}

TEST(Guides, EveryHelpTopicOpensAPageShippedWithTheProgram) {
    const fs::path pages = HARVEL_DOC_HTML;
    ASSERT_TRUE(fs::is_regular_file(pages / "index.html")) << "the guide pages were not made: " << pages;
    testing::TempFolder folder;
    // A build tree holds the pages in doc/ beside the program; an installed
    // copy in share/doc/harvel beside bin/.
    const fs::path build_program = folder.path() / "build" / "harvel";
    const fs::path installed_program = folder.path() / "usr" / "bin" / "harvel";
    fs::create_directories(build_program.parent_path());
    fs::create_directories(installed_program.parent_path());
    fs::create_directories(folder.path() / "usr" / "share" / "doc");
    fs::create_directory_symlink(pages, build_program.parent_path() / "doc");
    fs::create_directory_symlink(pages, folder.path() / "usr" / "share" / "doc" / "harvel");
    for (const fs::path& program : {build_program, installed_program}) {
        for (const std::string_view language : {"en", "fa"}) {
            for (const std::string_view topic : every_help_topic) {
                const std::string address = guide_address(topic, program, language);
                const auto page = local_page(address);
                ASSERT_TRUE(page) << topic << " in " << language << " opens " << address;
                ASSERT_TRUE(fs::is_regular_file(page->file)) << address;
                const std::string html = read_all(page->file);
                if (language == "fa") {
                    EXPECT_NE(html.find("dir=\"rtl\""), std::string::npos) << "no Persian page for " << topic;
                }
                if (!page->anchor.empty()) {
                    EXPECT_NE(html.find("id=\"" + page->anchor + "\""), std::string::npos) << address;
                }
            }
        }
    }
    // A page name never leaves the folder.
    EXPECT_EQ(guide_address("../index.md", build_program), docs("../index.md"));
}

// The credits and the command-line guide are tables: made as HTML tables in
// both languages, no row left as pipe text, and the rule row never turned
// into dashes by the smart punctuation.
TEST(Guides, APagesTablesAreHtmlTablesInBothLanguages) {
    const fs::path pages = HARVEL_DOC_HTML;
    for (const std::string_view page : {"credits.html", "command-line.html", "fa/credits.html", "fa/command-line.html"}) {
        const std::string html = read_all(pages / page);
        ASSERT_FALSE(html.empty()) << page;
        EXPECT_NE(html.find("<table>"), std::string::npos) << page;
        EXPECT_NE(html.find("<th>"), std::string::npos) << page;
        EXPECT_EQ(html.find("<p>|"), std::string::npos) << page << " keeps a table as pipe text";
        EXPECT_EQ(html.find("|\xE2\x80\x94|"), std::string::npos) << page << " has a rule row made dashes";
        EXPECT_EQ(html.find("|\xE2\x80\x93|"), std::string::npos) << page << " has a rule row made dashes";
    }
}

TEST(Guides, OpeningATopicHandsItsAddressToTheDesktop) {
    const launch::StandInOpener opener;
    open_guide("options.md");
    // The test program stands beside harvel: the page found is the one harvel opens.
    EXPECT_EQ(opener.calls(1), (std::vector<std::vector<std::string>>{{guide_address("options.md")}}));
}

// The job's work waits for the opener: its notice is there when it returns.
TEST(Guides, WhenNoProgramOpensTheGuideANoticeGivesThePagesPath) {
    const launch::StandInOpener opener;
    const auto page = guide_file("main-window.md", running_program(), "en");
    ASSERT_TRUE(page) << "the guide pages are not beside the test program";
    struct Case {
        std::string_view opener;  // the stand-in xdg-open's script; empty: none on PATH
        std::string reason;
    };
    const Case cases[] = {
        {"#!/bin/sh\nexit 3\n", "this desktop has no program that opens it"},
        {"", "xdg-open: No such file or directory"},
    };
    const char* path = std::getenv("PATH");
    const std::string kept = path ? path : "";
    for (const Case& c : cases) {
        if (c.opener.empty()) {
            fs::remove(opener.folder() / "xdg-open");
            ::setenv("PATH", opener.folder().c_str(), 1);
        } else {
            testing::write_file(opener.folder() / "xdg-open", std::string(c.opener));
        }
        model::take_notices();
        open_guide_work("main-window.md#the-menus", "en");
        EXPECT_EQ(model::take_notices(),
                  (std::vector<model::Notice>{{"Help", "No program on this computer could open the guide (" + c.reason +
                                                           "). Open this page in a web browser: " + page->string()}}))
            << c.opener;
    }
    ::setenv("PATH", kept.c_str(), 1);
}

}  // namespace
}  // namespace harvel::app::help
