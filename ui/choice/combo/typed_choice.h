#pragma once
// Picking a combo box's choice by typing its first letters: this frame's
// typed text without control characters (a frame of only white space
// searches nothing), added lower-cased to the prefix kept under the box's
// id unless more than a second passed since the last key, and the choice
// that starts with it. One letter pressed again and again steps through
// the choices that start with it, from after the current one, wrapping.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::winui {

using memory::WidgetUi;

inline constexpr double typed_pause = 1.0;  // seconds that start a new prefix

// The typed text with every character below U+0020 and from U+007F to
// U+009F dropped; empty when only white space remains.
std::string typed_search_text(std::string_view typed);

// The first of the (translated) choices, from `start` on and wrapping,
// whose lower-cased text begins with `search`.
std::optional<std::size_t> find_from(std::span<const std::string> lowered, std::string_view search,
                                     std::size_t start);

// This frame's keys for the box `owner` whose current choice is `current`:
// the choice found, if any (the prefix is kept either way).
std::optional<std::size_t> typed_choice(WidgetUi& ui, memory::UiId owner, std::span<const std::string> shown,
                                        std::size_t current);

}  // namespace harvel::ui::choice::winui
