#pragma once
// One labelled choice row of the "Dates and times" page: the translated
// label right-aligned to end at x + 187 (no further left than x + 48, cut
// with its whole text as a tip when longer), greyed with the row, and the
// combo box from x + 192 to x + 392 and 21 points high. Positions are the
// page's, mirrored inside a right-to-left frame; the label's baseline is
// the row's top + 15.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options::regional {

// Whether the rows take input, and the page's origin.
struct RegionalRow {
    bool enabled = false;
    float x0 = 0;
    float y0 = 0;
};

// The label alone: where it was drawn and whether it was cut.
memory::winui::LabelResult row_label(memory::WidgetUi& ui, const RegionalRow& row, float offset,
                                     std::string_view english);

// The label and the combo box of English `choices`; the newly chosen
// index, or none.
std::optional<std::uint64_t> label(const RegionalRow& row, memory::WidgetUi& ui, float offset,
                                   std::string_view english, std::span<const std::string> choices,
                                   std::uint64_t selected, std::string_view id);

}  // namespace harvel::ui::options::regional
