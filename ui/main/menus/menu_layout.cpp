#include "ui/main/menus/menu_layout.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "ui/main/chrome/captions.h"
#include "ui/memory/labels/label.h"

namespace harvel::ui::chrome {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool hint_qualifies(std::string_view hint) {
    if (hint.empty() || hint.size() > 12) return false;
    if (std::any_of(hint.begin(), hint.end(), is_blank)) return false;
    return hint.find('-') != std::string_view::npos || hint.find('+') != std::string_view::npos || hint.front() == 'F';
}

float row_height(const LevelRow& row) {
    return row.kind == MenuItemKind::separator ? menu_separator_height : menu_row_height;
}

}  // namespace

std::string strip_shortcut_hint(std::string_view label) {
    while (!label.empty() && is_blank(label.back())) label.remove_suffix(1);
    const std::size_t open = label.rfind(" (");
    if (open == std::string_view::npos || label.back() != ')') return std::string(label);
    const std::string_view hint = label.substr(open + 2, label.size() - open - 3);
    if (!hint_qualifies(hint)) return std::string(label);
    return std::string(label.substr(0, open));
}

std::string key_text(std::string_view key) { return i18n::tr_ctx("key", key); }

std::string row_caption(const LevelRow& row) {
    std::string caption = i18n::tr_ctx("menu", row.label);
    if (row.shortcut) caption = strip_shortcut_hint(caption);
    return caption;
}

std::string row_display(const LevelRow& row) { return parse_access_key(row_caption(row)).display; }

MenuSize menu_size(const MenuLevel& level, const text::MeasureText& measure) {
    float widest = 0;
    bool submenus = false;
    float height = 2 * menu_pad_top;
    for (const LevelRow& row : level) {
        height += row_height(row);
        if (row.kind == MenuItemKind::separator) continue;
        submenus = submenus || row.kind == MenuItemKind::submenu;
        float width = std::ceil(measure(row_display(row)));
        if (row.kind != MenuItemKind::submenu && row.shortcut) {
            width += menu_shortcut_gap + std::ceil(measure(key_text(*row.shortcut)));
        }
        widest = std::max(widest, width);
    }
    return {.width = widest + menu_label_x + (submenus ? 48.0F : 30.0F), .height = height};
}

MenuSize menu_size(memory::WidgetUi& ui, const MenuLevel& level) {
    return menu_size(level, [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); });
}

float row_offset(const MenuLevel& level, std::size_t index) {
    float top = menu_pad_top;
    for (std::size_t i = 0; i < index && i < level.size(); ++i) top += row_height(level[i]);
    return top;
}

widgets::Rect row_rect(const MenuLevel& level, std::size_t index, float left, float top, float width) {
    const float row_top = top + row_offset(level, index);
    return {left + menu_row_inset, row_top, left + width - menu_row_inset, row_top + menu_row_height};
}

std::optional<std::size_t> item_at(const MenuLevel& level, float left, float top, float width, float px, float py) {
    float row_top = top + menu_pad_top;
    for (std::size_t i = 0; i < level.size(); ++i) {
        const float height = row_height(level[i]);
        if (level[i].kind != MenuItemKind::separator && px >= left + menu_row_inset &&
            px <= left + width - menu_row_inset && py >= row_top && py <= row_top + menu_row_height) {
            return i;
        }
        row_top += height;
    }
    return std::nullopt;
}

}  // namespace harvel::ui::chrome
