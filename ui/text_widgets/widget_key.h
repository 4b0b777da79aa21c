#pragma once
// The identities of the text widgets: a kind word ("caption", "full-text",
// "readonly", "copyable", "readable") and a key the caller picks, so two
// widgets of one kind in a window need different keys. A key is a text, a
// text with one or two whole numbers (a row, a position), or two texts
// with a number. Download rows are known by their index alone, so the
// screen reader's requests can be matched without the window.

#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::text_widgets {

struct WidgetKey {
    WidgetKey(std::string_view text) : text(text) {}  // NOLINT: a plain text is the usual key
    WidgetKey(std::string_view text, std::uint64_t first) : text(text), first(first) {}
    WidgetKey(std::string_view text, std::uint64_t first, std::uint64_t second)
        : text(text), first(first), second(second) {}
    WidgetKey(std::string_view text, std::string_view more, std::uint64_t first)
        : text(text), more(more), first(first) {}

    std::string_view text;
    std::optional<std::string_view> more;
    std::optional<std::uint64_t> first;
    std::optional<std::uint64_t> second;
};

// The window, the kind word and the key.
memory::UiId widget_id(const memory::WidgetUi& ui, std::string_view kind, const WidgetKey& key);
// ("download-row", row) alone.
memory::UiId download_row_id(std::uint64_t row);

}  // namespace harvel::ui::text_widgets
