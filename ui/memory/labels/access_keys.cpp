/*
 * Splits captions with '&' marks into painted text, spoken name and key, and tells whether keys
 * are to be shown. strip_marks gives the key's place in characters, which access_key_of turns into
 * byte offsets to cut the key out of UTF-8 text. Nothing here keeps state of its own;
 * access_keys_shown alone looks at the theme, the input and the store.
 */
#include "ui/memory/labels/access_keys.h"

#include "ui/memory/labels/elide.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/desktop_letters.h"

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
        // Pairs are taken from the left: "&&&x" gives a literal '&', then a mark, so the text is
        // "&x" and key_index is 1.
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

// "R&D" becomes "R&&D", which strip_marks turns back into "R&D" without a key.
std::string escape_marks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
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

std::string access_key_of(std::string_view caption) {
    const MarkedCaption marked = strip_marks(caption);
    if (!marked.key_index) return {};
    const std::vector<std::size_t> starts = character_starts(marked.text);
    // starts ends with the text's size, so the key's end is the next entry; both must exist.
    if (*marked.key_index + 1 >= starts.size()) return {};
    const std::size_t at = starts[*marked.key_index];
    std::string key = marked.text.substr(at, starts[*marked.key_index + 1] - at);
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') key[0] = static_cast<char>(key[0] - 'A' + 'a');
    return key;
}

bool access_keys_shown(WidgetUi& ui) {
    if (theme::active_palette().access_keys_always || theme::desktop_letters_always()) return true;
    // Alt held in this window shows them, whichever window it is.
    if (ui.input().window.modifiers.alt) return true;
    // A flag that was never stored counts as off.
    const auto cues = ui.store().get<Flag>(keyboard_cues_id());
    return cues && cues->value;
}

}  // namespace harvel::ui::memory::winui
