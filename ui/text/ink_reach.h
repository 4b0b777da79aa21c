#pragma once
// How far a laid-out line's letters reach above and below its baseline,
// read from each glyph's own outline in its font: what centres a caption
// on a line by what it shows, where the font's line box (the same for
// every script of a family with fallbacks) would not.

#include "ui/text/line_layout.h"

namespace harvel::ui::text {

// In points, both 0 for a line with no ink.
struct InkReach {
    float above = 0;  // the highest ink over the baseline
    // The lowest ink under it, of right-to-left runs only: Latin
    // descenders hang below the line a reader follows, while the tails and
    // bowls of Arabic letters are part of their bodies.
    float below = 0;
};

InkReach body_reach(const LaidOutLine& line);

}  // namespace harvel::ui::text
