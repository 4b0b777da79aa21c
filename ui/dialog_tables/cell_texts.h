#pragma once
// Texts the dialogs' table rows show that follow their own rules: a video
// format's label and its shown and spoken size.

#include <string>
#include <string_view>

#include "model/video/video_rows.h"

namespace harvel::ui::dialog_tables {

namespace videodlg {
// "Audio only original <type>" and "Audio only <type>" read translated,
// the type kept left to right inside the sentence; any other label as it
// is, kept left to right. The playlist's sound conversions are shown so.
std::string format_label_text(std::string_view label);

struct FormatSizeTexts {
    std::string shown;
    std::string spoken;
};
// "~" and "about" for an estimate, "size unknown" without a size.
FormatSizeTexts format_size_texts(const model::video::VideoFormatRow& row);
}  // namespace videodlg

}  // namespace harvel::ui::dialog_tables
