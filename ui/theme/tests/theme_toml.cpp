/*
 * Writes a theme or a single palette as TOML text by walking the key tables and reading each field
 * through its member pointer, so a key added to a table appears in the output without a change
 * here. Order and number format are fixed, which lets the text be compared with a stored golden
 * file byte for byte. The golden reader can first replace that file with the text it is given.
 */
#include "ui/theme/tests/theme_toml.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ui/theme/color_hex.h"

namespace harvel::ui::theme::testing {
namespace {

// Nothing is escaped, so the text must hold no quote or backslash. Keys are quoted as well because
// a bare dotted key such as list.row would mean nested tables in TOML.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// %g drops trailing zeros, so 24 is written as "24" and 2.5 as "2.5", with at most six significant
// digits.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string ramp_text(const Ramp& ramp) {
    std::string text = "[";
    for (std::size_t k = 0; k < ramp.size(); ++k) text += (k ? ", " : "") + quoted(color_hex(ramp[k]));
    return text + "]";
}

const char* icon_mode_name(IconMode mode) {
    switch (mode) {
    case IconMode::colour: return "color";
    case IconMode::mono: return "mono";
    default: return "accent";
    }
}

}  // namespace

std::string palette_toml(const Palette& palette) {
    std::string text;
    for (const auto& ramp : palette_ramps()) text += quoted(ramp.key) + " = " + ramp_text(palette.*ramp.field) + "\n";
    for (const auto& role : palette_roles()) text += quoted(role.key) + " = " + quoted(color_hex(palette.*role.field)) + "\n";
    for (const auto& flag : palette_flags()) text += quoted(flag.key) + " = " + (palette.*flag.field ? "true" : "false") + "\n";
    return text;
}

std::string theme_toml(const Theme& theme) {
    // These keys must come before the first [section], since TOML gives every key after a header
    // to that section.
    std::string text = "id = " + quoted(theme.id) + "\nname = " + quoted(theme.name) + "\n";
    text += std::string("icons = ") + quoted(icon_mode_name(theme.icons)) + "\n";
    if (theme.icon_set) text += "icon-set = " + quoted(*theme.icon_set) + "\n";
    text += "\n[sizes]\n";
    for (const auto& size : size_keys()) text += quoted(size.key) + " = " + number(theme.sizes.*size.field) + "\n";
    text += "\n[controls]\n";
    for (const auto& control : control_keys()) {
        // The control's field is an index into its list of style names; the name is written, not
        // the number.
        text += quoted(control.key) + " = " + quoted(control.styles[theme.controls.*control.field]) + "\n";
    }
    text += "\n[light]\n" + palette_toml(theme.light);
    text += "\n[dark]\n" + palette_toml(theme.dark);
    return text;
}

std::string golden(const std::string& file_name, const std::string& text) {
    const std::string path = std::string(HARVEL_TEST_DATA) + "/" + file_name;
    if (const char* renew = std::getenv("HARVEL_WRITE_GOLDEN"); renew && std::string(renew) == "1") {
        // The temporary stream is closed at the end of this statement, so the read below sees the
        // full text. Binary mode keeps line ends as they are.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string, so a comparison with real text then
    // fails.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    return read.str();
}

}  // namespace harvel::ui::theme::testing
