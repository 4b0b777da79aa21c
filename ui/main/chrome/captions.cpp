/*
 * Turns a marked caption into display text, a key position and a lower-case mnemonic. The parse
 * gives the key's place as a character index, so `mnemonic` maps that index to a byte offset, cuts
 * out the one UTF-8 character there and lets ICU lower-case it. Nothing is kept between calls.
 */
#include "ui/main/chrome/captions.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "i18n/ui_numbers.h"
#include "ui/memory/labels/access_keys.h"

namespace harvel::ui::chrome {
namespace {

// The UTF-8 character starting at byte `at`.
std::string_view character_at(std::string_view text, std::size_t at) {
    // Starting one past `at` gives at least one byte back; `at` must lie inside the text.
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return text.substr(at, end - at);
}

// The byte where character `index` starts; the text's size past its end.
std::size_t byte_of_character(std::string_view text, std::size_t index) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes (10xxxxxx) are not counted: in "été" character 2 starts at byte 3.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters == index) return i;
        ++characters;
    }
    return text.size();
}

}  // namespace

AccessKeyCaption parse_access_key(std::string_view caption) {
    memory::winui::MarkedCaption marked = memory::winui::strip_marks(caption);
    // Position 0 is also a real key place, so readers must look at `has_key` first.
    return AccessKeyCaption{.display = std::move(marked.text),
                            .has_key = marked.key_index.has_value(),
                            .key_position = marked.key_index.value_or(0)};
}

std::string mnemonic(std::string_view caption) {
    const AccessKeyCaption parsed = parse_access_key(caption);
    const std::size_t at = byte_of_character(parsed.display, parsed.has_key ? parsed.key_position : 0);
    // Catches the empty display text, where `character_at` would have no byte to start from.
    if (at >= parsed.display.size()) return {};
    const std::string_view character = character_at(parsed.display, at);
    // The root locale's full mapping: "İ" gives "i̇", never a Turkish "i".
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(character.data(), static_cast<std::int32_t>(character.size())));
    std::string lowered;
    text.toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    return lowered;
}

std::string count_text(std::uint64_t n) { return "(" + i18n::format_integer(n) + ")"; }

bool show_access_keys(memory::WidgetUi& ui) { return memory::winui::access_keys_shown(ui); }

}  // namespace harvel::ui::chrome
