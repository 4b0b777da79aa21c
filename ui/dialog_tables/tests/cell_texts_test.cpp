// The video formats' texts: the audio-only labels read translated with
// their type isolated left to right, other labels stay as they are; an
// estimated size shows "~" and is spoken "about …".

#include <gtest/gtest.h>

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "ui/dialog_tables/cell_texts.h"
#include "ui/dialogs/helpers/body_texts.h"

namespace harvel::ui::dialog_tables {
namespace {

TEST(FormatTexts, LabelsAndSizes) {
    i18n::set_ui_language("en");
    struct Case {
        std::string label;
        std::string shown;
    };
    const Case cases[] = {
        {"Audio only original  m4a ", "Audio only, original m4a"},
        {"Audio only opus", "Audio only opus"},
        {"1080p", i18n::isolate_ltr("1080p")},
    };
    for (const Case& c : cases) EXPECT_EQ(videodlg::format_label_text(c.label), c.shown);

    // In a right-to-left sentence the type keeps its own direction.
    i18n::set_ui_language("fa");
    const Case persian[] = {
        {"Audio only original M4A", "فقط صدا، " + i18n::isolate_ltr("M4A") + " اصلی"},
        {"Audio only MP3 320 kbps", "فقط صدا " + i18n::isolate_ltr("MP3 320 kbps")},
    };
    for (const Case& c : persian) EXPECT_EQ(videodlg::format_label_text(c.label), c.shown);
    i18n::set_ui_language("en");

    EXPECT_EQ(dialogs::size_label(2048), "2.00 KB");
    const auto approx = videodlg::format_size_texts({"1080p", "mp4", 2048, true});
    EXPECT_EQ(approx.shown, i18n::isolate_ltr("~2.00 KB"));
    EXPECT_EQ(approx.spoken, "about 2.00 KB");
    const auto exact = videodlg::format_size_texts({"1080p", "mp4", 2048, false});
    EXPECT_EQ(exact.shown, "2.00 KB");
    const auto unknown = videodlg::format_size_texts({"1080p", "mp4", std::nullopt, false});
    EXPECT_EQ(unknown.shown, "size unknown");
    EXPECT_EQ(unknown.spoken, "size unknown");
}

}  // namespace
}  // namespace harvel::ui::dialog_tables
