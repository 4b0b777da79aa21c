// The test switch's file: the stand-in's own is taken whole; a base that
// is not https or a pin off this computer refuses the file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "debrid/test_switch.h"
#include "testing/debrid_standin.h"
#include "testing/temp_folder.h"

namespace harvel::debrid {
namespace {

TEST(TestSwitch, TheStandinsFileGivesItsBasesPinsAndCa) {
    auto standin = harvel::testing::DebridStandin::start();
    ASSERT_TRUE(standin.has_value());
    harvel::testing::TempFolder folder;
    const auto read = read_test_switch((*standin)->write_switch_file(folder.path()));
    ASSERT_TRUE(read.has_value()) << read.error();
    // Ties a place in the list to a service: TorBox's base is the fifth entry of bases(), index 4,
    // as in endpoints_of.
    EXPECT_EQ(read->endpoints.torbox.text(), (*standin)->bases()[4]);
    EXPECT_EQ(read->endpoints.megadebrid.path(), "/api.php");
    EXPECT_EQ(read->web_domains[0], "rd.test");
    EXPECT_EQ(read->pins.size(), harvel::testing::DebridStandin::hosts().size());
    ASSERT_EQ(read->extra_roots.size(), 1U);
    EXPECT_EQ(read->extra_roots[0], (*standin)->ca_der());
}

TEST(TestSwitch, APlainBaseOrAPinOffThisComputerRefusesTheFile) {
    auto standin = harvel::testing::DebridStandin::start();
    ASSERT_TRUE(standin.has_value());
    harvel::testing::TempFolder folder;
    // The loop below overwrites this same path, so the accepted text has to be parsed into `good`
    // first.
    const auto path = (*standin)->write_switch_file(folder.path());
    std::ifstream in(path);
    const nlohmann::json good = nlohmann::json::parse(in);

    nlohmann::json plain = good;
    plain["bases"][2] = "http://api.ad.test/";
    nlohmann::json outside = good;
    outside["pins"]["api.rd.test"] = "192.0.2.1";
    for (const auto& refused : {plain, outside}) {
        // The stream is a temporary: it closes at the end of this statement, so the text is on
        // disk before the next line reads it.
        std::ofstream(path) << refused.dump();
        EXPECT_FALSE(read_test_switch(path).has_value());
    }
    EXPECT_FALSE(read_test_switch(folder.path() / "missing.json").has_value());
}

}  // namespace
}  // namespace harvel::debrid
