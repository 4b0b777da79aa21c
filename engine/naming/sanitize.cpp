// The length budgets (230 of a name's 255 bytes, room kept for the
// engine's own suffixes) and Windows' device names, superscript digits too.

#include "engine/naming/sanitize.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/naming/name_parts.h"
#include "engine/naming/shorten.h"
#include "engine/naming/unicode_text.h"
#include "engine/state/path_limits.h"

namespace harvel::engine {
namespace {

constexpr std::string_view fallback_name = "download";

// Leaves 25 of a name's 255 bytes for " (n)" numbering and ".qrv.part".
constexpr std::size_t name_max = 230;

// Reserve for a fitted name: the 9-character ".qrv.part" and ".qrv.json"
// plus " (99)", should it need numbering.
constexpr std::size_t fit_reserve = 15;
// A room this small would leave names nobody could recognise.
constexpr std::size_t fit_min_room = 20;
// Names the user may still rename and the batch numbers keep more free.
constexpr std::size_t batch_reserve = 73;
// What a destination must leave for the engine's own suffixes.
constexpr std::size_t path_fit_extra = 67;

bool is_forbidden(char32_t c) {
    return std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos;
}

bool is_superscript_digit(char32_t c) { return c == U'\u00B9' || c == U'\u00B2' || c == U'\u00B3'; }

std::string replace_unsafe_chars(std::string_view name) {
    std::string safe;
    safe.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        const Utf8Char c = utf8_char_at(name, pos);
        pos += c.size;
        if (is_format_char(c.value)) continue;
        if (is_control_char(c.value) || is_forbidden(c.value)) safe += '_';
        else append_utf8(safe, c.value);
    }
    return safe;
}

std::vector<char32_t> chars_of(std::string_view text) {
    std::vector<char32_t> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = utf8_char_at(text, pos);
        chars.push_back(c.value);
        pos += c.size;
    }
    return chars;
}

// White space at both ends, dots and spaces at the end, until none is left:
// each cut may bare more of the other kind ("a\u00A0." loses its dot, then
// the no-break space), and Windows drops what is left at the end.
std::string_view trim_ends(std::string_view text) {
    for (;;) {
        const std::string_view trimmed = trim_end_dots_spaces(trim_white_space(text));
        if (trimmed.size() == text.size()) return text;
        text = trimmed;
    }
}

}  // namespace

bool is_reserved_device_name(std::string_view name) {
    const std::string base = ascii_lower(trim_white_space(name.substr(0, name.find('.'))));
    constexpr std::array<std::string_view, 6> devices{"con", "prn", "aux", "nul", "conin$",
                                                      "conout$"};
    if (std::ranges::find(devices, base) != devices.end()) return true;
    const std::vector<char32_t> chars = chars_of(base);
    if (chars.size() != 4) return false;
    if (!base.starts_with("com") && !base.starts_with("lpt")) return false;
    return (chars[3] >= U'0' && chars[3] <= U'9') || is_superscript_digit(chars[3]);
}

std::string sanitize_file_name(std::string_view name) {
    const std::string replaced = replace_unsafe_chars(name);
    // Trimmed again after the cut, which may end the name in a space.
    std::string safe(trim_ends(shorten_name(trim_ends(replaced), name_max)));
    if (safe.empty()) safe = fallback_name;
    // The mark is cut along with the name, so that a device name at the
    // budget stays within it and the name sanitizes to itself.
    if (is_reserved_device_name(safe)) safe = trim_ends(shorten_name("_" + safe, name_max));
    return safe;
}

std::optional<std::string> sanitize_file_name_in(const std::filesystem::path& folder,
                                                 std::string_view name) {
    const auto room = PathLimits::current().room(folder, fit_reserve);
    if (!room || *room < fit_min_room) return std::nullopt;
    return shorten_name(name, std::min(*room, name_max));
}

std::optional<std::string> shorten_to_fit(const std::filesystem::path& folder,
                                          std::string_view name) {
    const auto room = PathLimits::current().room(folder, batch_reserve);
    if (!room || *room < fit_min_room) return std::nullopt;
    const auto [stem, extension] = split_extension(name);
    if (stem.empty() || PathLimits::measure(stem) <= *room) return std::string(name);
    std::string cut = cut_to_graphemes(stem, *room);
    if (cut.empty()) cut = fallback_name;
    return cut + std::string(extension);
}

bool path_fits(const std::filesystem::path& folder, std::string_view name) {
    return PathLimits::current().fits(folder / name, path_fit_extra);
}

bool path_within_limits(const std::filesystem::path& path) {
    const PathLimits limits = PathLimits::current();
    const std::string_view text = path.native();
    if (text.size() > limits.max_path_bytes) return false;
    return std::ranges::all_of(path, [&](const std::filesystem::path& component) {
        return component.native().size() <= limits.max_component_bytes;
    });
}

}  // namespace harvel::engine
