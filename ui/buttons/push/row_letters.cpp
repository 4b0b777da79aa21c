/*
 * Gives repeated buttons distinct access keys by moving each caption's mark to a letter not yet in
 * use. taken_letters starts the two lists from the window's fixed captions, and each row_button
 * call then adds what it picks, so rows must be drawn in a steady order and the lists built anew
 * for each frame. The shown and English captions are searched separately, each against its own
 * list.
 */
#include "ui/buttons/push/row_letters.h"

#include <algorithm>
#include <optional>

#include "i18n/tr.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/elide.h"

namespace harvel::ui::buttons::winui {
namespace {

enum class Script { none, latin, arabic };

// The code point of the UTF-8 character `text` holds.
char32_t code_point(std::string_view text) {
    // Going through unsigned char keeps bytes from 0x80 up from turning negative where char is
    // signed. The text must hold one whole character of one to four bytes.
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
    if (text.size() == 1) return byte(0);
    if (text.size() == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    if (text.size() == 3) return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

// Letters only: not a joiner, a vowel sign, a digit or a stop.
Script script_of(std::string_view character) {
    const char32_t c = code_point(character);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Script::latin;
    if ((c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3)) return Script::arabic;
    return Script::none;
}

}  // namespace

TakenLetters taken_letters(std::initializer_list<std::string_view> english) {
    TakenLetters taken;
    for (const std::string_view caption : english) {
        taken.shown.push_back(memory::winui::access_key_of(i18n::tr(caption)));
        taken.english.push_back(memory::winui::access_key_of(caption));
    }
    return taken;
}

std::string mark_free_letter(std::string_view caption, std::vector<std::string>& taken) {
    const memory::winui::MarkedCaption marked = memory::winui::strip_marks(caption);
    const std::vector<std::size_t> starts = memory::winui::character_starts(marked.text);
    const std::size_t count = starts.empty() ? 0 : starts.size() - 1;
    const std::size_t first = marked.key_index.value_or(0);
    // Also covers an empty caption, where count is 0 and there is no character to look at.
    if (first >= count) return std::string(caption);
    const auto character = [&](std::size_t i) {
        return std::string_view(marked.text).substr(starts[i], starts[i + 1] - starts[i]);
    };
    const Script script = script_of(character(first));
    for (std::size_t step = 0; step < count; ++step) {
        // Wraps past the end, so each character is tried once. With S held, "&Show me how" tries
        // 'h' next and becomes "S&how me how".
        const std::size_t at = (first + step) % count;
        // A marked character that is no letter has script none, so nothing matches and the caption
        // comes back unchanged.
        if (script_of(character(at)) != script || script == Script::none) continue;
        std::string with_mark;
        for (std::size_t i = 0; i < count; ++i) {
            if (i == at) with_mark += '&';
            with_mark += character(i);
            if (character(i) == "&") with_mark += '&';
        }
        // Read back through access_key_of, so the key has the same form as the entries
        // taken_letters stored.
        std::string key = memory::winui::access_key_of(with_mark);
        if (std::ranges::find(taken, key) != taken.end()) continue;
        taken.push_back(std::move(key));
        return with_mark;
    }
    return std::string(caption);
}

Response row_button(WidgetUi& ui, const Rect& rect, std::string_view english, ButtonKind kind, TakenLetters& taken) {
    const std::string shown = mark_free_letter(i18n::tr(english), taken.shown);
    const std::string english_marked = mark_free_letter(english, taken.english);
    return push_button(ui, rect, shown, kind, false, english_marked);
}

}  // namespace harvel::ui::buttons::winui
