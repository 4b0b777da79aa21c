#pragma once
// Texts the dialogs' table rows show that follow their own rules: a video
// format's shown and spoken size (its label comes worded,
// tools/video/choice_words.h).

#include <string>
#include <string_view>

#include "model/video/video_rows.h"

namespace harvel::ui::dialog_tables {

namespace videodlg {
struct FormatSizeTexts {
    std::string shown;
    std::string spoken;
};
// "about" for an estimate, "size unknown" without a size.
FormatSizeTexts format_size_texts(const model::video::VideoFormatRow& row);
}  // namespace videodlg

}  // namespace harvel::ui::dialog_tables
