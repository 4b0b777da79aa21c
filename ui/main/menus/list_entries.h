#pragma once
// Menus filled from lists when they open: the download list's columns
// menu, a combo box's choices, a menu button's items and a text field's
// history drop-down. Names and translations are escaped so an '&' in them
// shows as itself instead of underlining the next letter; long history
// texts are cut in the middle.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/main/chrome/menu_item.h"
#include "ui/main/menus/popup_menu.h"

namespace harvel::ui::chrome {

// Every '&' doubled.
std::string escape_access_keys(std::string_view text);

struct ColumnMenuCommand {
    enum class Kind : std::uint8_t { toggle_column, clear_filters, reset_columns } kind = Kind::toggle_column;
    std::size_t column = 0;
    bool operator==(const ColumnMenuCommand&) const = default;
};
// One checked row per shown column ("Q" as "Queue"; the first can't be
// hidden), a separator, "Clear all &filters" (only with a filter set) and
// "&Reset columns".
std::vector<MenuItem<ColumnMenuCommand>> column_menu_entries(std::span<const std::string> names,
                                                             std::span<const bool> shown, bool any_filter);

// Choice j: its translated text, identifier first + j, checked when it is
// the current one.
std::vector<MenuItem<std::uint64_t>> combo_menu_entries(std::span<const std::string> texts, std::uint64_t first,
                                                        std::uint64_t current);
std::vector<MenuItem<std::uint64_t>> menu_button_entries(std::span<const std::string> texts, std::uint64_t first);

inline constexpr std::size_t text_list_limit = 20;
// The first 20 texts as they are (never translated), a text of 73
// characters or more as its first 36, "…" and its last 35; identifiers from
// 0. An empty list: one disabled row of `empty_text`, the largest identifier.
std::vector<MenuItem<std::uint64_t>> text_list_entries(std::span<const std::string> texts,
                                                       std::string_view empty_text);

// The field's drop-down ("drop-" + its id) under the field, at its left
// edge (its right edge right to left); the chosen text's index.
MenuOutcome<std::uint64_t> text_list_popup(memory::WidgetUi& ui, std::string_view field_id,
                                           std::span<const std::string> texts, std::string_view empty_text,
                                           const widgets::Rect& field);

}  // namespace harvel::ui::chrome
