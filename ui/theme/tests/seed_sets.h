#pragma once
// The two seed sets the derived palettes' golden dumps and the swatch
// board are made from: a light one with the accent as its selection, and
// a dark one naming its own.

#include "ui/theme/derive_palette.h"

namespace harvel::ui::theme::testing {

inline const Seeds light_seeds{
    .selection = std::nullopt,
    .background = rgb(0xf3, 0xf3, 0xf3),
    .surface = rgb(0xff, 0xff, 0xff),
    .header = rgb(0xfa, 0xfa, 0xfa),
    .text = rgb(0x1b, 0x1b, 0x1b),
    .accent = rgb(0x00, 0x78, 0xd4),
    .error = rgb(0xc4, 0x2b, 0x1c),
    .warning = rgb(0xf7, 0xb0, 0x40),
    .success = rgb(0x6c, 0xcb, 0x5f),
};

inline const Seeds dark_seeds{
    .selection = rgb(0x26, 0x4f, 0x78),
    .background = rgb(0x20, 0x20, 0x20),
    .surface = rgb(0x2b, 0x2b, 0x2b),
    .header = rgb(0x1c, 0x1c, 0x1c),
    .text = rgb(0xf0, 0xf0, 0xf0),
    .accent = rgb(0x30, 0x60, 0xa0),
    .error = rgb(0xc4, 0x2b, 0x1c),
    .warning = rgb(0x9d, 0x5d, 0x00),
    .success = rgb(0x0f, 0x7b, 0x0f),
};

}  // namespace harvel::ui::theme::testing
