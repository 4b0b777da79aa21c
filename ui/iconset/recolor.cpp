/*
 * Recolours an SVG by scanning its text once from front to back, without parsing the XML. At each
 * position it looks for a paint opening followed by a colour it can recognise; a grey value is
 * swapped for the wanted colour, another colour is copied, and anything else moves on by one byte.
 * The root is looked at after the scan, in the finished output, so that a fill found there is the
 * one the result will have.
 */
#include "ui/iconset/recolor.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include <glib.h>

#include "i18n/percent_escapes.h"

namespace harvel::ui::themeicons {
namespace {

// The attribute and property openings, in the order they are tried.
constexpr std::array<std::string_view, 7> openings{"fill=\"",       "stroke=\"", "fill:",  "stroke:",
                                                   "stop-color=\"", "color=\"",  "color:"};
constexpr std::array<std::string_view, 4> grey_words{"black", "white", "gray", "grey"};
// The widest gap allowed between the largest and smallest channel. #404850 has channels 64, 72 and
// 80, a gap of 16, and is grey; #406080 has a gap of 64 and is a colour.
constexpr int grey_spread = 24;

bool is_grey(int red, int green, int blue) {
    return std::max({red, green, blue}) - std::min({red, green, blue}) <= grey_spread;
}

struct Value {
    std::size_t length = 0;  // of the value's text
    bool grey = false;
};

// A "#" colour of 3, 6 or 8 digits, or a grey word standing whole (a name
// such as whitesmoke is another colour and stays as written).
std::optional<Value> recognise(std::string_view rest) {
    if (rest.starts_with('#')) {
        // The whole run of digits is counted before its length is judged, so a run of 5 is refused
        // and not read as a colour of 3 with 2 digits left over.
        std::size_t digits = 0;
        while (1 + digits < rest.size() && i18n::hex_digit_value(rest[1 + digits]) >= 0) ++digits;
        auto at = [&](std::size_t i) { return i18n::hex_digit_value(rest[1 + i]); };
        int red = 0, green = 0, blue = 0;
        if (digits == 3) {
            // A single digit stands for itself doubled: a is 10, and 10 × 17 = 170 = 0xaa.
            red = at(0) * 17, green = at(1) * 17, blue = at(2) * 17;
        } else if (digits == 6 || digits == 8) {
            // With 8 digits the last two count towards the length but not towards the grey test.
            red = at(0) * 16 + at(1), green = at(2) * 16 + at(3), blue = at(4) * 16 + at(5);
        } else {
            return std::nullopt;
        }
        return Value{1 + digits, is_grey(red, green, blue)};
    }
    for (std::string_view word : grey_words) {
        if (!rest.starts_with(word)) continue;
        const std::string_view after = rest.substr(word.size());
        if (after.empty() || std::string_view("\"';) \t\r\n").find(after.front()) != std::string_view::npos)
            return Value{word.size(), true};
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> recolor(std::span<const std::uint8_t> svg, std::string_view colour) {
    const std::string_view text(reinterpret_cast<const char*>(svg.data()), svg.size());
    if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) return {svg.begin(), svg.end()};

    std::string out;
    out.reserve(text.size() + 32);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::string_view here = text.substr(at);
        bool replaced = false;
        for (std::string_view opening : openings) {
            if (!here.starts_with(opening)) continue;
            const auto value = recognise(here.substr(opening.size()));
            // An unrecognised value such as none or url(#g) falls through to the one-byte copy
            // below, which leaves it as written.
            if (!value) continue;
            out += opening;
            // Either way the position moves past the value, so text put in here is not scanned
            // again.
            out += value->grey ? colour : here.substr(opening.size(), value->length);
            at += opening.size() + value->length;
            replaced = true;
            break;
        }
        // Moving by single bytes lets an opening match inside a longer name: flood-color=" is
        // caught at its color=" part.
        if (!replaced) out += text[at++];
    }

    // Shapes without a paint of their own inherit the root's.
    if (const std::size_t root = out.find("<svg"); root != std::string::npos) {
        const std::size_t end = out.find('>', root);
        // The space before fill keeps names that merely end in it from counting. Any fill of the
        // root's own, none included, stops the insertion; otherwise <svg width="16"> becomes <svg
        // fill="#112233" width="16">.
        if (end != std::string::npos && std::string_view(out).substr(root, end - root).find(" fill=") == std::string_view::npos)
            out.insert(root + 4, " fill=\"" + std::string(colour) + "\"");
    }
    return {out.begin(), out.end()};
}

}  // namespace harvel::ui::themeicons
