#include "ui/main/menus/list_entries.h"

#include <limits>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/memory/labels/access_keys.h"

namespace harvel::ui::chrome {

namespace {

constexpr std::size_t history_cut_from = 73;  // characters
constexpr std::size_t history_head = 36;
constexpr std::size_t history_tail = 35;

// Byte offsets of each UTF-8 character's start.
std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

std::string shortened(std::string_view text) {
    const std::vector<std::size_t> starts = character_starts(text);
    if (starts.size() < history_cut_from) return std::string(text);
    return std::string(text.substr(0, starts[history_head])) + "\u2026" +
           std::string(text.substr(starts[starts.size() - history_tail]));
}

}  // namespace

std::string escape_access_keys(std::string_view text) { return memory::winui::escape_marks(text); }

std::vector<MenuItem<ColumnMenuCommand>> column_menu_entries(std::span<const std::string> names,
                                                             std::span<const bool> shown, bool any_filter) {
    using Kind = ColumnMenuCommand::Kind;
    std::vector<MenuItem<ColumnMenuCommand>> items;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string text = i18n::tr_ctx("column", names[i] == "Q" ? "Queue" : names[i]);
        items.push_back(MenuItem<ColumnMenuCommand>::action(escape_access_keys(text), {Kind::toggle_column, i},
                                                            i != 0, i < shown.size() && shown[i]));
    }
    items.push_back(MenuItem<ColumnMenuCommand>::separator());
    items.push_back(MenuItem<ColumnMenuCommand>::action("Clear all &filters", {Kind::clear_filters, 0}, any_filter));
    items.push_back(MenuItem<ColumnMenuCommand>::action("&Reset columns", {Kind::reset_columns, 0}));
    return items;
}

std::vector<MenuItem<std::uint64_t>> combo_menu_entries(std::span<const std::string> texts, std::uint64_t first,
                                                        std::uint64_t current) {
    std::vector<MenuItem<std::uint64_t>> items;
    for (std::size_t j = 0; j < texts.size(); ++j) {
        const std::uint64_t id = first + j;
        items.push_back(MenuItem<std::uint64_t>::action(escape_access_keys(i18n::tr(texts[j])), id, true, id == current));
    }
    return items;
}

std::vector<MenuItem<std::uint64_t>> menu_button_entries(std::span<const std::string> texts, std::uint64_t first) {
    std::vector<MenuItem<std::uint64_t>> items;
    for (std::size_t j = 0; j < texts.size(); ++j) {
        items.push_back(MenuItem<std::uint64_t>::action(escape_access_keys(i18n::tr(texts[j])), first + j));
    }
    return items;
}

std::vector<MenuItem<std::uint64_t>> text_list_entries(std::span<const std::string> texts,
                                                       std::string_view empty_text) {
    std::vector<MenuItem<std::uint64_t>> items;
    if (texts.empty()) {
        items.push_back(MenuItem<std::uint64_t>::action(escape_access_keys(empty_text),
                                                        std::numeric_limits<std::uint64_t>::max(), false));
        return items;
    }
    for (std::size_t k = 0; k < texts.size() && k < text_list_limit; ++k) {
        items.push_back(MenuItem<std::uint64_t>::action(escape_access_keys(shortened(texts[k])), k));
    }
    return items;
}

MenuOutcome<std::uint64_t> text_list_popup(memory::WidgetUi& ui, std::string_view field_id,
                                           std::span<const std::string> texts, std::string_view empty_text,
                                           const widgets::Rect& field) {
    const std::string name = "drop-" + std::string(field_id);
    const float x = i18n::ui_is_rtl() ? field.x1 : field.x0;
    return popup_menu(ui, name, x, field.y1, text_list_entries(texts, empty_text));
}

}  // namespace harvel::ui::chrome
