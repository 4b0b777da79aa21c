#pragma once
// What the Archives page says about the outside extractors: the tool line
// (looking while the look-up runs, then Brennix in place, the missing
// 7-Zip in the warning colour, else 7-Zip's path) and the in-place check
// box's label, from the paths found when the window opened. Nothing here
// looks at the disk.

#include <string>

#include "app/options/options_state.h"

namespace harvel::app::options {

struct ToolLine {
    std::string text;
    bool warning = false;  // drawn in the theme's warning colour
};

// `looked_up` is false until the look-up answers: then neither is known.
ToolLine archive_tool_line(const ArchiveTools& tools, bool in_place, bool looked_up);
std::string in_place_label(const ArchiveTools& tools, bool looked_up);
// The combo box's entry for a stored `extract_subfolder`: above 2 is 2.
std::uint64_t subfolder_entry(std::uint8_t stored);

}  // namespace harvel::app::options
