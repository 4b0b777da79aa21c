// The captioned controls' width rules, with a measure that knows the
// widths of a few texts and a catalogue that translates some.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "i18n/tr.h"
#include "ui/text/caption_widths.h"

namespace harvel::ui::text {
namespace {

class CaptionWidths : public ::testing::Test {
protected:
    void SetUp() override {
        i18n::set_catalogue([](std::string_view english) -> std::optional<std::string> {
            if (english == "Keep") return std::string("Behalten");
            return std::nullopt;
        });
    }
    // The catalogue outlives a test, so it is emptied here; otherwise later tests would still see
    // "Behalten".
    void TearDown() override { i18n::set_catalogue({}); }

    MeasureText measure = [this](std::string_view text) {
        measured.emplace_back(text);
        // "OK" and "&OK" have different widths, so a result tells whether the mark was measured.
        // Unknown text measures 0.
        static const std::map<std::string, float, std::less<>> widths{
            {"OK", 15}, {"Advanced settings", 72}, {"Segments", 100.4f}, {"Keep", 20},
            {"Behalten", 40}, {"&OK", 20}};
        auto it = widths.find(text);
        return it == widths.end() ? 0.0f : it->second;
    };
    std::vector<std::string> measured;
};

TEST_F(CaptionWidths, AccessKeyWidthMeasuresWithoutMarks) {
    // Both results are the unmarked text's width plus 16: 15 + 16 = 31, and below 72 + 16 = 88.
    EXPECT_EQ(access_key_width(measure, "&OK", 75), 31);
    EXPECT_EQ(measured, std::vector<std::string>{"OK"});
    EXPECT_EQ(access_key_width(measure, "Advanced &settings", 75), 88);
    EXPECT_EQ(clamped_caption_width(measure, "&OK", 40, 60), 40);
    EXPECT_EQ(clamped_caption_width(measure, "Advanced &settings", 40, 60), 60);
    // With the upper bound below the lower one, the lower one wins.
    EXPECT_EQ(clamped_caption_width(measure, "Advanced &settings", 40, 10), 40);
}

TEST_F(CaptionWidths, PaddedAndCheckBoxWidths) {
    EXPECT_EQ(padded_caption_width(measure, "&OK", 10), 44);  // marks measured here
    EXPECT_EQ(padded_caption_width(measure, "&OK", 50), 50);
    // The caption is translated before it is measured: "Behalten" gives 40, where "Keep" would
    // give 20.
    EXPECT_EQ(check_box_width(measure, 12, "Keep"), 12 + 16 + 40);
}

}  // namespace
}  // namespace harvel::ui::text
