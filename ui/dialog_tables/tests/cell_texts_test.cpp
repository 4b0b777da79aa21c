// The video formats' sizes: an estimated size shows and is spoken
// "about …" (the labels' words: tools/tests/video_choices_test.cpp).

#include <gtest/gtest.h>

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "ui/dialog_tables/cell_texts.h"
#include "ui/dialogs/helpers/body_texts.h"

namespace harvel::ui::dialog_tables {
namespace {

// Runs format_size_texts on an estimated, an exact and an unknown size and compares the texts in
// English, then takes the estimate once more in Persian. The interface language is set by a global
// call, so it is fixed at the start.
TEST(FormatTexts, Sizes) {
    i18n::set_ui_language("en");
    EXPECT_EQ(dialogs::size_label(2048), "2.00 KB");
    const auto approx = videodlg::format_size_texts({"1080p", "mp4", 2048, true});
    EXPECT_EQ(approx.shown, "about 2.00 KB");
    EXPECT_EQ(approx.spoken, "about 2.00 KB");
    const auto exact = videodlg::format_size_texts({"1080p", "mp4", 2048, false});
    EXPECT_EQ(exact.shown, "2.00 KB");
    const auto unknown = videodlg::format_size_texts({"1080p", "mp4", std::nullopt, false});
    EXPECT_EQ(unknown.shown, "size unknown");
    EXPECT_EQ(unknown.spoken, "size unknown");
    i18n::set_ui_language("fa");
    const auto persian = videodlg::format_size_texts({"1080p", "mp4", 2048, true});
    // English is restored before the check, so a failure cannot leave Persian set for later tests;
    // the text was already made.
    i18n::set_ui_language("en");
    EXPECT_TRUE(persian.shown.starts_with("حدود")) << persian.shown;
}

}  // namespace
}  // namespace harvel::ui::dialog_tables
