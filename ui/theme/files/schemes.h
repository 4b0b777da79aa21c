#pragma once
// Colour schemes written for other programs, read as themes: pywal's
// colors.json and Base16 YAML schemes. Each gives nine colours, which are
// raised until they read on their faces and then written as a theme
// document of seeds that the theme-file reader takes like any file.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme/colour.h"
#include "ui/theme/files/document.h"

namespace harvel::ui::theme {

struct SchemeColors {
    Colour background = 0;
    Colour surface = 0;
    Colour header = 0;
    Colour text = 0;
    Colour text_muted = 0;
    Colour accent = 0;
    Colour error = 0;
    Colour warning = 0;
    Colour success = 0;
};

// Raises text, muted text and accent against the three faces; one line
// per changed role ("contrast: accent #… made #… to read at 3:1").
std::vector<std::string> fix_scheme_contrast(SchemeColors& colours);

// name, inherits = "classic", the nine seeds (the accent also as the
// selection) and "colors" with "text.muted".
Document theme_document_from_seeds(const SchemeColors& colours, std::string_view name);

// A document with its notes for the user.
struct SchemeReading {
    Document document;
    std::vector<std::string> notes;
};

}  // namespace harvel::ui::theme

namespace harvel::ui::theme::schemes {

// "#rrggbb" or "#rgb" (blanks and leading "#" dropped), always opaque.
std::optional<Colour> parse_color(std::string_view text);

// document[section][key] as a colour: a present value that isn't one is
// the error text; a missing one is added to `missing` as "section.key".
std::expected<std::optional<Colour>, std::string> json_color(const Document& document,
                                                             std::vector<std::string>& missing,
                                                             std::string_view section, std::string_view key);

bool is_pywal(const Document& document);
std::expected<SchemeReading, std::string> from_pywal(const Document& document);
std::expected<SchemeReading, std::string> from_base16(std::string_view text, std::string_view fallback_name);

}  // namespace harvel::ui::theme::schemes
