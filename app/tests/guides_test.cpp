// The guides' addresses: a topic's page under the project's documentation
// with its anchor kept, the local HARVEL.html beside the program for the
// browser guide (and the online page once it is gone), and Help's address
// reaching a stand-in xdg-open.

#include <gtest/gtest.h>

#include <string>

#include "app/help/guides.h"
#include "app/tests/stand_in_opener.h"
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

TEST(Guides, OpeningATopicHandsItsAddressToTheDesktop) {
    const launch::StandInOpener opener;
    open_guide("options.md");
    EXPECT_EQ(opener.calls(1), (std::vector<std::vector<std::string>>{{docs("options.md")}}));
}

}  // namespace
}  // namespace harvel::app::help
