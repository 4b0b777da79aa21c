#include "ui/memory/labels/access_keys.h"

#include "ui/memory/labels/elide.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::memory::winui {

MarkedCaption strip_marks(std::string_view caption) {
    MarkedCaption marked;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            // Count characters by their lead bytes.
            if ((static_cast<unsigned char>(caption[i]) & 0xC0) != 0x80) ++characters;
            marked.text += caption[i];
            continue;
        }
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            marked.text += '&';
            ++characters;
            ++i;
        } else if (i + 1 == caption.size()) {
            // A mark with nothing after it is a literal '&'.
            marked.text += '&';
        } else {
            // A later mark replaces an earlier one: the last mark is the key.
            marked.key_index = characters;
        }
    }
    return marked;
}

std::string access_name(std::string_view caption) {
    std::string name;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            name += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            name += '&';
            ++i;
        }
    }
    return name;
}

bool access_keys_shown(WidgetUi& ui) {
    if (theme::active_palette().access_keys_always) return true;
    const auto cues = ui.store().get<Flag>(keyboard_cues_id());
    return cues && cues->value;
}

}  // namespace harvel::ui::memory::winui
