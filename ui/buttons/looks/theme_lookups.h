#pragma once
// Small look-ups into the published theme that the options dialog, the
// categories pane and the check controls share: the bold caption font,
// and a designed row of captions fitted to their translated widths.

#include <string>
#include <vector>

#include "ui/memory/labels/row_layout.h"
#include "ui/text/text_engine.h"
#include "ui/theme/colour.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::buttons::winui {

// "arial-bold" at the theme's bold interface size for the language.
text::Font arial_bold_font();

struct CaptionRun {
    std::string caption;  // English, with its '&' mark
    float p = 0;          // designed left edge
    float c = 0;          // designed width
};
// Each caption's needed width (marks not measured) fitted into the row.
std::vector<memory::winui::Span> text_layout_from_runs(memory::WidgetUi& ui, const std::vector<CaptionRun>& runs,
                                                       float gap, float start_x, float maximum);

}  // namespace harvel::ui::buttons::winui
