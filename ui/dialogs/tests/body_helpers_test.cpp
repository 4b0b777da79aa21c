// The bodies' shared helpers: the size label's two spaces, paths relative
// to the profile folder, and the QR code's level, square and modules.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "memory_support.h"
#include "model/display_texts.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/dialogs/helpers/qr_code.h"
#include "ui/theme/colour.h"

namespace harvel::ui::dialogs {
namespace {

// Checks the helpers that dialog bodies share, first the text ones by plain calls and then the QR
// code in three stages: its modules, the square they fill, and what is painted. The last test ties
// the stages together by comparing the painted items with the modules computed for the same text.
TEST(dialog_frame_helpers, SizeLabelKeepsOneBlankBeforeTheUnit) {
    // The ULL matters in the last size: 5 << 30 does not fit a 32-bit int.
    for (const std::uint64_t bytes : {0ULL, 1536ULL, 5ULL << 30}) {
        const std::string label = size_label(bytes);
        EXPECT_EQ(label.find("  "), std::string::npos) << label;
        EXPECT_EQ(label, model::size_text(bytes));
    }
}

TEST(dialog_frame_helpers, PathsInsideTheProfileShowWhatFollowsIt) {
    const std::filesystem::path home = "/home/ana";
    // The anabel row guards against a bare prefix comparison: it begins with the same letters as
    // the profile folder but is a different folder.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ana", ""},
        {"/home/ana/Downloads/a.zip", "Downloads/a.zip"},
        {"/home/anabel/a.zip", "/home/anabel/a.zip"},
        {"/mnt/disk/a.zip", "/mnt/disk/a.zip"},
    };
    for (const auto& [path, shown] : cases) EXPECT_EQ(profile_relative_text(path, home), shown) << path;
    EXPECT_EQ(profile_relative_text("/home/ana/x", std::filesystem::path("/home/ana/")), "x");
    EXPECT_EQ(profile_relative_text("/home/ana/x", std::nullopt), "/home/ana/x");
    // The byte FF cannot occur in UTF-8, so it is shown as the replacement character U+FFFD, whose
    // bytes are EF BF BD.
    EXPECT_EQ(profile_relative_text("/home/ana/b\xff.txt", home), "b\xEF\xBF\xBD.txt");
}

TEST(dialog_frame_helpers, TheQrCodeRaisesItsLevelWithinItsVersion) {
    const auto short_code = qr_modules("HELLO");
    ASSERT_TRUE(short_code);
    EXPECT_EQ(short_code->version, 1);
    EXPECT_EQ(short_code->level, 'H') << "five characters fit version 1 even at High";
    EXPECT_EQ(short_code->width, 21);
    const auto link = qr_modules("https://harvel.example/pair?code=8f3a9c21d7e44b0e9a5f6c3b2d1e0f9a");
    ASSERT_TRUE(link);
    EXPECT_NE(link->level, 'H') << "High would need a larger version";
    EXPECT_FALSE(qr_modules(std::string(8000, 'x'))) << "beyond version 40";
}

TEST(dialog_frame_helpers, TheSquareIsCentredWithWholePointModules) {
    // The 25 modules get 6 more for the margins, 31 in all. 200 / 31 gives 6 whole points, 31 * 6
    // = 186, and the remainders halve to 7 and 57. In the second case 10 / 31 would be 0, so the
    // module is held at 1 and the square overhangs its area.
    EXPECT_EQ(qr_square({0, 0, 200, 300}, 25), (QrSquare{7, 57, 6, 186}));
    EXPECT_EQ(qr_square({10, 10, 20, 20}, 25), (QrSquare{-1, -1, 1, 31})) << "at least one point a module";
}

TEST(dialog_frame_helpers, DrawsDarkModulesOnWhiteAndNothingForAnOverlongText) {
    memory::ui_store().clear_for_test();
    ui::testing::HeadlessWindow window(300, 300);
    widgets::PaintRecord record;
    const auto draw = [&](std::string_view text) {
        // Without this the items of the first drawing would remain, and the final check for an
        // empty record would fail.
        record.clear();
        window.frame([&](host::Ui& host_ui) {
            memory::WidgetUi ui(host_ui, nullptr, &record);
            draw_qr_code(ui.painter(), {0, 0, 200, 300}, text);
        });
    };
    draw("HELLO");
    const auto modules = qr_modules("HELLO");
    const auto dark = static_cast<std::size_t>(std::count(modules->dark.begin(), modules->dark.end(), true));
    // One white square comes first, then one item for each dark module.
    ASSERT_EQ(record.size(), 1 + dark);
    EXPECT_EQ(record.front().colour, theme::white);
    EXPECT_EQ(record.front().rect, (widgets::Rect{6, 56, 195, 245})) << "27 modules of 7 points, halves rounded up";
    EXPECT_TRUE(std::all_of(record.begin() + 1, record.end(), [](const widgets::PaintedItem& item) {
        return item.colour == theme::black && item.rect.width() == 7;
    }));
    draw(std::string(8000, 'x'));
    EXPECT_TRUE(record.empty());
}

}  // namespace
}  // namespace harvel::ui::dialogs
