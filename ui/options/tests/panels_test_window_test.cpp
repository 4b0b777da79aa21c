// The download panels' files and the integration test window without a
// display: an export writes one site a line (an empty list an empty file),
// fails under a path that is no folder leaving no file; an import takes only valid
// new sites from a CR LF file, nothing the second time, and fails whole
// when the first MiB ends inside a character; the file work's outcome is
// taken once. The test window offers "How to fix it" and "Set it up" by
// the first bad row and the copy, and is as high as its rows.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/options/panel_files.h"
#include "app/options/sub_windows.h"
#include "testing/temp_folder.h"
#include "ui/options/integration_test_window.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using app::extension::IntegrationCheck;
using harvel::testing::read_file;
using harvel::testing::TempFolder;

TEST(PanelFiles, ExportWritesOneSiteALine) {
    const TempFolder folder;
    const auto path = folder.path() / "sites.txt";
    EXPECT_EQ(opt::export_panel_sites(path, " a.example\tb.example\n\nc.example ").message, "3 sites saved to the file.");
    EXPECT_EQ(read_file(path), "a.example\nb.example\nc.example\n");
    EXPECT_EQ(opt::export_panel_sites(path, "").message, "0 sites saved to the file.");
    EXPECT_EQ(read_file(path), "");
    EXPECT_EQ(opt::export_panel_sites(path, "one.example").message, "1 site saved to the file.");
}

TEST(PanelFiles, AFailedExportSaysWhyAndLeavesNoFile) {
    const TempFolder folder;
    const auto not_a_folder = folder.write("plain", "x");
    const auto outcome = opt::export_panel_sites(not_a_folder / "sites.txt", "a.example");
    EXPECT_EQ(outcome.message, "The list could not be saved: Not a directory");
    EXPECT_FALSE(outcome.sites);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file left";
    EXPECT_EQ(read_file(not_a_folder), "x");
}

TEST(PanelFiles, ImportAddsOnlyValidNewSitesOnce) {
    const TempFolder folder;
    const std::string long_piece(254, 'a');
    const auto path = folder.write("in.txt", "new.example\r\n\r\n   A.EXAMPLE\r\nask?q=1\r\n" + long_piece +
                                                 "\r\nhost:8080\r\nNEW.example\r\n*.cdn.example\r\n");
    const auto first = opt::import_panel_sites(path, "a.example");
    ASSERT_TRUE(first.sites);
    EXPECT_EQ(*first.sites, "a.example new.example host:8080 *.cdn.example");
    EXPECT_EQ(first.message, "3 sites added from the file.");
    const auto again = opt::import_panel_sites(path, *first.sites);
    EXPECT_EQ(again.sites, first.sites);
    EXPECT_EQ(again.message, "0 sites added from the file.");
}

TEST(PanelFiles, ImportFailsWholeOnAMissingFileOrACutCharacter) {
    const TempFolder folder;
    const auto missing = opt::import_panel_sites(folder.path() / "none.txt", "a.example");
    EXPECT_FALSE(missing.sites);
    EXPECT_EQ(missing.message, "The file could not be read: No such file or directory");

    // "é" (two bytes) across the first MiB's end.
    std::string bytes(opt::panel_import_limit - 1, 'x');
    bytes += "\xc3\xa9";
    const auto cut = opt::import_panel_sites(folder.write("big.txt", bytes), "a.example");
    EXPECT_FALSE(cut.sites);
    EXPECT_TRUE(cut.message.starts_with("The file could not be read: ")) << cut.message;

    // Whole characters up to the limit read fine, the rest unread.
    std::string fits = "b.example " + std::string(opt::panel_import_limit - 10, ' ') + "c.example";
    const auto read = opt::import_panel_sites(folder.write("fits.txt", fits), "a.example");
    EXPECT_EQ(read.sites, "a.example b.example");
}

TEST(PanelFiles, TheWorkRunsOneAtATimeAndItsOutcomeIsTakenOnce) {
    auto work = std::make_shared<opt::PanelFileWork>();
    std::vector<app::launch::Job> held;
    const app::launch::ThreadStart keep = [&](const std::string&, app::launch::Job job) -> std::expected<void, std::string> {
        held.push_back(std::move(job));
        return {};
    };
    int woken = 0;
    EXPECT_TRUE(opt::start_panel_file_job(work, [] { return opt::PanelFileOutcome{std::nullopt, "first"}; },
                                          [&] { ++woken; }, keep));
    EXPECT_FALSE(opt::start_panel_file_job(work, [] { return opt::PanelFileOutcome{std::nullopt, "second"}; },
                                           [&] { ++woken; }, keep));
    EXPECT_FALSE(work->take());
    ASSERT_EQ(held.size(), 1U);
    held[0]();
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(work->take(), (opt::PanelFileOutcome{std::nullopt, "first"}));
    EXPECT_FALSE(work->take());
}

TEST(IntegrationTest, TheFirstBadRowDecidesTheOffer) {
    const IntegrationCheck good{"Good", std::nullopt, std::nullopt, true};
    const IntegrationCheck options{"Off", std::nullopt, "options", false};
    const IntegrationCheck missing{"Missing", "detail", "not-installed", false};
    const IntegrationCheck plain{"Bad", std::nullopt, std::nullopt, false};
    struct Case {
        std::vector<IntegrationCheck> rows;
        TestPlace place;
        TestOffer offer;
    };
    const Case cases[] = {
        {{good, good}, {}, {}},
        {{good, options, missing}, {}, {.how_to_fix = true, .set_up = false}},
        {{good, missing, options}, {}, {.how_to_fix = true, .set_up = true}},
        {{missing}, {.portable = true, .temp_folder = false}, {.how_to_fix = true, .set_up = false}},
        {{missing}, {.portable = false, .temp_folder = true}, {.how_to_fix = true, .set_up = false}},
        {{plain, missing}, {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(test_offer(c.rows, c.place), c.offer) << c.rows.size();
}

TEST(IntegrationTest, TheWindowIsAsHighAsItsRowsAndDetails) {
    const IntegrationCheck row{"Row", std::nullopt, std::nullopt, true};
    const IntegrationCheck detailed{"Row", "more", std::nullopt, false};
    EXPECT_EQ(opt::test_window_height({}), 120);
    EXPECT_EQ(opt::test_window_height({row, detailed, detailed}), 120 + 3 * 22 + 2 * 18);
    EXPECT_EQ(opt::sub_window_frame(opt::TestEdit{{row}}).height, 142);
    EXPECT_EQ(opt::sub_window_frame(opt::TestEdit{{row}}).id, "opt-test");
}

}  // namespace
}  // namespace harvel::ui::options
