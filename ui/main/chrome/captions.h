#pragma once
// The chrome's caption helpers: the access-key parse of a caption (the
// one parser, shared with the window memory's labels), its mnemonic, the
// "(12)" count text of tree rows, and whether access keys are underlined.

#include <cstdint>
#include <string>
#include <string_view>

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

struct AccessKeyCaption {
    std::string display;         // the caption without its marks, "&&" as '&'
    bool has_key = false;
    std::size_t key_position = 0;  // in characters of `display`; only with a key
};

// '&' before a character marks the key (the last mark wins), "&&" is a
// literal '&', a '&' that ends the caption stays.
AccessKeyCaption parse_access_key(std::string_view caption);

// The key character, else the display text's first one, lower-cased with
// the full Unicode mapping (one character may give up to three); empty for
// an empty display text.
std::string mnemonic(std::string_view caption);

// "(" + n in the interface's number format + ")".
std::string count_text(std::uint64_t n);

// The palette's always-underline flag, else the window's "keyboard-cues".
bool show_access_keys(memory::WidgetUi& ui);

}  // namespace harvel::ui::chrome
