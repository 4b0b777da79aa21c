/*
 * Turns pywal's JSON and Base16 YAML text into theme documents. Both readers take the same path:
 * gather up to sixteen optional colours, refuse with a message when a needed one is absent or
 * malformed, and map the rest onto SchemeColors. fix_scheme_contrast then changes those colours in
 * place, and only afterwards does theme_document_from_seeds write them out, so the document holds
 * the raised values and the notes tell what changed. Errors travel as translated text in
 * std::expected, and nothing is remembered between calls.
 */
#include "ui/theme/files/schemes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"

namespace harvel::ui::theme {
namespace {

// Returns a view into the caller's text, so it must not outlive that text. Blanks alone give an
// empty view; past that check a last non-blank character must exist too, so the length can't wrap.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool reads_on_faces(Colour colour, const SchemeColors& faces, float target) {
    return contrast_ratio(colour, faces.background) >= target && contrast_ratio(colour, faces.surface) >= target &&
           contrast_ratio(colour, faces.header) >= target;
}

}  // namespace

// The faces themselves stay as they are, and error, warning and success are not checked.
std::vector<std::string> fix_scheme_contrast(SchemeColors& colours) {
    struct Role {
        std::string_view key;
        Colour SchemeColors::*field;
        float target;
        std::string_view ratio;
    };
    // The ratio stands beside the float as text, which gives the message "3:1" without formatting
    // a number.
    static constexpr std::array roles{
        Role{"text", &SchemeColors::text, 4.5F, "4.5"},
        Role{"text.muted", &SchemeColors::text_muted, 4.5F, "4.5"},
        Role{"accent", &SchemeColors::accent, 3.0F, "3"},
    };
    std::vector<std::string> lines;
    for (const auto& role : roles) {
        const Colour old = colours.*role.field;
        Colour c = old;
        // Raising the colour for one face may spoil it on another, so the three steps repeat until
        // all faces pass. Four passes bound the loop: if no try passes everywhere, the last one is
        // kept. A colour that passes at the start is left alone and gives no line.
        for (int pass = 0; pass < 4 && !reads_on_faces(c, colours, role.target); ++pass) {
            c = ensure_contrast(c, colours.background, role.target);
            c = ensure_contrast(c, colours.surface, role.target);
            c = ensure_contrast(c, colours.header, role.target);
        }
        colours.*role.field = c;
        if (c == old) continue;
        lines.push_back(i18n::format_named(i18n::tr("contrast: {role} {old} made {new} to read at {ratio}:1"),
                                           {{"role", role.key},
                                            {"old", color_hex(old)},
                                            {"new", color_hex(c)},
                                            {"ratio", role.ratio}}));
    }
    return lines;
}

Document theme_document_from_seeds(const SchemeColors& colours, std::string_view name) {
    Document seeds = Document::object();
    seeds["background"] = color_hex(colours.background);
    seeds["surface"] = color_hex(colours.surface);
    seeds["header"] = color_hex(colours.header);
    seeds["text"] = color_hex(colours.text);
    seeds["accent"] = color_hex(colours.accent);
    seeds["selection"] = color_hex(colours.accent);
    seeds["error"] = color_hex(colours.error);
    seeds["warning"] = color_hex(colours.warning);
    seeds["success"] = color_hex(colours.success);
    Document document = Document::object();
    document["name"] = std::string(name);
    document["inherits"] = "classic";
    document["seeds"] = std::move(seeds);
    // "text.muted" is one flat key with a dot in it, not a nested object.
    document["colors"] = Document{{"text.muted", color_hex(colours.text_muted)}};
    return document;
}

}  // namespace harvel::ui::theme

namespace harvel::ui::theme::schemes {

std::optional<Colour> parse_color(std::string_view text) {
    text = trimmed(text);
    while (text.starts_with('#')) text.remove_prefix(1);
    // "fffff" is refused here, and so are the eight digits of a colour with alpha.
    if (text.size() != 3 && text.size() != 6) return std::nullopt;
    // digit below relies on this check, as it would turn any other letter into a wrong number. The
    // cast is needed because isxdigit is undefined for negative char values.
    if (!std::ranges::all_of(text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    const auto digit = [&](std::size_t i) {
        const char c = text[i];
        return static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                  : std::tolower(c) - 'a' + 10);
    };
    // Both lengths give the same byte: in "f80" channel 1 is 8 * 17 = 136, and in "ff8800" it is 8
    // * 16 + 8 = 136.
    const auto channel = [&](std::size_t i) {
        if (text.size() == 3) return static_cast<std::uint8_t>(digit(i) * 17);
        return static_cast<std::uint8_t>(digit(i * 2) * 16 + digit(i * 2 + 1));
    };
    return rgb(channel(0), channel(1), channel(2));
}

// The result has three states, so callers test the expected first (malformed) and then the
// optional inside it (missing). A missing colour is not an error here; the caller decides whether
// it matters.
std::expected<std::optional<Colour>, std::string> json_color(const Document& document,
                                                             std::vector<std::string>& missing,
                                                             std::string_view section, std::string_view key) {
    const auto name = std::string(section) + "." + std::string(key);
    if (!document.is_object()) {
        missing.push_back(name);
        return std::nullopt;
    }
    const auto table = document.find(section);
    // The key must be known to exist before the const lookup below. A key holding null does exist,
    // so it ends in the error and not in `missing`.
    if (table == document.end() || !table->is_object() || !table->contains(key)) {
        missing.push_back(name);
        return std::nullopt;
    }
    const auto& value = (*table)[std::string(key)];
    if (value.is_string()) {
        if (auto colour = parse_color(value.get_ref<const std::string&>())) return colour;
    }
    return std::unexpected(i18n::format_named(i18n::tr("{name}: {value} is not a colour"),
                                              {{"name", name}, {"value", json_text(value)}}));
}

// Looser than from_pywal: a "special" object is enough, whatever it holds, and "color0" serves as
// a sign although from_pywal can do without it.
bool is_pywal(const Document& document) {
    if (!document.is_object()) return false;
    if (const auto special = document.find("special"); special != document.end() && special->is_object()) {
        return true;
    }
    const auto colors = document.find("colors");
    return colors != document.end() && colors->is_object() && colors->contains("color0");
}

// A malformed colour returns at once, while missing ones are collected so that one message can
// name them all.
std::expected<SchemeReading, std::string> from_pywal(const Document& document) {
    std::vector<std::string> missing;
    const auto background = json_color(document, missing, "special", "background");
    if (!background) return std::unexpected(background.error());
    const auto foreground = json_color(document, missing, "special", "foreground");
    if (!foreground) return std::unexpected(foreground.error());
    std::array<std::optional<Colour>, 16> colors{};
    for (int n = 0; n < 16; ++n) {
        const auto key = "color" + std::to_string(n);
        // Absences go to a throwaway list, because only color1 to color4 are required. A malformed
        // value still fails for any of the sixteen, even one that no role uses.
        std::vector<std::string> absent;
        const auto colour = json_color(document, absent, "colors", key);
        if (!colour) return std::unexpected(colour.error());
        colors[static_cast<std::size_t>(n)] = *colour;
        if (!*colour && n >= 1 && n <= 4) missing.push_back("colors." + key);
    }
    // Past this check background, foreground and colors[1] to colors[4] hold values, which the
    // dereferences below depend on.
    if (!missing.empty()) {
        std::string list;
        for (const auto& name : missing) list += (list.empty() ? "" : ", ") + name;
        return std::unexpected(i18n::format_named(i18n::tr("pywal's colours lack {list}"), {{"list", list}}));
    }
    const Colour back = **background;
    const Colour fore = **foreground;
    // The surface takes pywal's background unchanged; background and header share one mix of it
    // with the foreground. Only color8 has a fallback, a mix of the two special colours.
    SchemeColors colours{
        .background = mix_colors_oklab(back, fore, 0.06F),
        .surface = back,
        .header = mix_colors_oklab(back, fore, 0.06F),
        .text = fore,
        .text_muted = colors[8] ? *colors[8] : mix_colors_oklab(fore, back, 0.35F),
        .accent = *colors[4],
        .error = *colors[1],
        .warning = *colors[3],
        .success = *colors[2],
    };
    auto notes = fix_scheme_contrast(colours);
    std::string name = "pywal";
    if (const auto wallpaper = document.find("wallpaper"); wallpaper != document.end() && wallpaper->is_string()) {
        const auto& path = wallpaper->get_ref<const std::string&>();
        // Either kind of slash ends the folder part, so "C:\Pictures\sea.jpg" gives "pywal:
        // sea.jpg". A path ending in a slash leaves nothing, and the name stays "pywal".
        const auto cut = path.find_last_of("/\\");
        const auto part = cut == std::string::npos ? path : path.substr(cut + 1);
        if (!part.empty() && part != "None") name = "pywal: " + part;
    }
    return SchemeReading{theme_document_from_seeds(colours, name), std::move(notes)};
}

namespace {

std::string line_message(std::size_t line, std::string_view reason) {
    return i18n::format_named(i18n::tr("line {n}: {reason}"),
                              {{"n", i18n::ui_digits(std::to_string(line))}, {"reason", reason}});
}

// The value after a key's ":", cut as the flat YAML of Base16 schemes has it.
std::expected<std::string, std::string> scheme_value(std::string_view value, std::size_t line) {
    value = trimmed(value);
    if (value.starts_with('"') || value.starts_with('\'')) {
        // The value ends at the next quote of the same kind. Backslashes and doubled quotes are
        // not escapes: 'it''s' closes after "it" and is refused for the text that follows. Only a
        // comment may come after the closing quote.
        const auto close = value.find(value.front(), 1);
        if (close == std::string_view::npos) return std::unexpected(line_message(line, i18n::tr("a quote isn't closed")));
        const auto rest = trimmed(value.substr(close + 1));
        if (!rest.empty() && !rest.starts_with('#')) {
            return std::unexpected(line_message(line, i18n::tr("text after a quoted value")));
        }
        return std::string(value.substr(1, close - 1));
    }
    // A leading "#" begins a colour and not a comment, so "#ff0000 # red" gives "#ff0000".
    if (value.starts_with('#')) return std::string(value.substr(0, value.find_first_of(" \t")));
    // A "#" opens a comment only after a space: "343d46 # dark" gives "343d46", but "a#b" stays
    // whole.
    return std::string(trimmed(value.substr(0, value.find(" #"))));
}

// Expects a key already in lower case. Checking both digits first keeps stoi from throwing, or
// from taking a sign as in "base+1". "base0a" gives 10, while "base10" gives 16 and is no slot, so
// the caller ignores that key.
std::optional<int> base_index(std::string_view key) {
    if (key.size() != 6 || !key.starts_with("base")) return std::nullopt;
    if (!std::isxdigit(static_cast<unsigned char>(key[4])) || !std::isxdigit(static_cast<unsigned char>(key[5]))) {
        return std::nullopt;
    }
    const int value = std::stoi(std::string(key.substr(4)), nullptr, 16);
    if (value > 0x0f) return std::nullopt;
    return value;
}

}  // namespace

std::expected<SchemeReading, std::string> from_base16(std::string_view text, std::string_view fallback_name) {
    constexpr std::string_view bom = "\xef\xbb\xbf";
    while (text.starts_with(bom)) text.remove_prefix(bom.size());
    std::array<std::optional<Colour>, 16> base{};
    std::optional<std::string> name;
    bool in_palette = false;
    std::size_t number = 0;
    // The body runs at least once, even for empty text, which then ends in the "no base00" error.
    // The number goes up before any line is skipped, so messages count blank and comment lines
    // too.
    while (!text.empty() || number == 0) {
        ++number;
        const auto end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (raw.ends_with('\r')) raw.remove_suffix(1);
        // Taken from the raw line, since trimming removes the indentation that tells top-level
        // keys from nested ones.
        const bool top_level = !raw.empty() && raw.front() != ' ' && raw.front() != '\t';
        const auto line = trimmed(raw);
        if (line.empty() || line.starts_with('#') || line == "---" || line == "...") {
            if (text.empty()) break;
            continue;
        }
        // Indented lines outside the palette are skipped unparsed, so nested data of other keys
        // can't cause an error or set a colour.
        if (!top_level && !in_palette) {
            if (text.empty()) break;
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return std::unexpected(line_message(number, i18n::tr("not a key: value line")));
        auto key_view = trimmed(line.substr(0, colon));
        while (!key_view.empty() && (key_view.front() == '"' || key_view.front() == '\'')) key_view.remove_prefix(1);
        while (!key_view.empty() && (key_view.back() == '"' || key_view.back() == '\'')) key_view.remove_suffix(1);
        std::string key(key_view);
        // Lets base0A and base0a fill the same slot, and gives base_index the lower case it needs.
        std::ranges::transform(key, key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto value = scheme_value(line.substr(colon + 1), number);
        if (!value) return std::unexpected(value.error());
        // Any other top-level key closes the palette. Slots are read both at the top level and
        // inside the palette, and a repeated slot keeps its last value.
        if (top_level) in_palette = key == "palette" && value->empty();
        if (const auto index = base_index(key)) {
            const auto colour = parse_color(*value);
            if (!colour) {
                return std::unexpected(line_message(
                    number, i18n::format_named(i18n::tr("{key}: {value} is not a colour"),
                                               {{"key", key}, {"value", *value}})));
            }
            base[static_cast<std::size_t>(*index)] = colour;
        } else if (top_level && key == "name" && !value->empty()) {
            // "name" replaces whatever "scheme" gave, and "scheme" is taken only while there is no
            // name, so "name" wins in either order.
            name = *value;
        } else if (top_level && key == "scheme" && !value->empty() && !name) {
            name = *value;
        }
        if (text.empty()) break;
    }
    // Kept apart from the list of lacking slots below: a file with no slot at all is taken for
    // something other than a scheme.
    if (std::ranges::none_of(base, [](const auto& colour) { return colour.has_value(); })) {
        return std::unexpected(i18n::tr("not a Base16 scheme: no base00 to base0F"));
    }
    // These eight are the slots dereferenced below, so the two lists must change together. The
    // other eight may be absent, but are refused if malformed.
    static constexpr std::array<std::pair<int, std::string_view>, 8> required{
        {{0x00, "base00"}, {0x01, "base01"}, {0x04, "base04"}, {0x05, "base05"},
         {0x08, "base08"}, {0x0a, "base0A"}, {0x0b, "base0B"}, {0x0d, "base0D"}}};
    std::string lacking;
    for (const auto& [index, key] : required) {
        if (!base[static_cast<std::size_t>(index)]) lacking += (lacking.empty() ? "" : ", ") + std::string(key);
    }
    if (!lacking.empty()) {
        return std::unexpected(i18n::format_named(i18n::tr("the scheme lacks {list}"), {{"list", lacking}}));
    }
    SchemeColors colours{
        .background = *base[0x01],
        .surface = *base[0x00],
        .header = *base[0x01],
        .text = *base[0x05],
        .text_muted = *base[0x04],
        .accent = *base[0x0d],
        .error = *base[0x08],
        .warning = *base[0x0a],
        .success = *base[0x0b],
    };
    auto notes = fix_scheme_contrast(colours);
    // The fallback name is used only when neither "name" nor "scheme" gave a text.
    return SchemeReading{theme_document_from_seeds(colours, name ? *name : std::string(fallback_name)),
                         std::move(notes)};
}

}  // namespace harvel::ui::theme::schemes
