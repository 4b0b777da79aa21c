/*
 * Draws icons as SVG text, an outline from a fixed table stroked with a gradient of two colours.
 * drawn_key boils the icon, its state, the style and the palette down to a key, stop_colors turns
 * that key into two colour texts, and svg_text puts them around the outline. load runs the last
 * two steps and keeps the result per thread. drawn_key and stop_colors share one convention: an
 * enabled key in the colour style with both colours 0 means the row's own pair.
 */
#include "ui/iconset/drawn/drawn_icons.h"

#include <unordered_map>

#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/files/colour_text.h"

namespace harvel::ui::icons {
namespace {

// The body is pasted into the SVG as it stands, so it must be well-formed markup. It sets no
// stroke of its own and takes colour and width from the enclosing element.
struct Row {
    std::string_view name;
    std::string_view set_icon;  // empty: none
    std::string_view first;
    std::string_view second;
    std::string_view body;
};

// Shared by "resume" and "page-downloads", which differ only in their colours.
constexpr std::string_view circle_arrow_down = R"x(<circle cx="12" cy="12" r="10"/><path d="M12 7v9M8 12.5l4 4 4-4"/>)x";
constexpr std::string_view waste_bin = R"x(<path d="M4 6h16M9 6V4h6v2M6 6l1 15h10l1-15)x";
constexpr std::string_view shield = R"x(<path d="M12 2l8 3v6c0 5-3.5 9-8 11-4.5-2-8-6-8-11V5z"/>)x";

// The shapes are ours: outlines in a 24-unit square, no style of their own.
const std::array<Row, drawn_icon_count> rows{{
    {"add-url", "tb-add-url", "#9ad9b0", "#7fb4c0", R"x(<path d="M9.5 2.5h5v7h7v5h-7v7h-5v-7h-7v-5h7z"/>)x"},
    {"add-torrent", "tb-add-torrent", "#b07ad9", "#7d5fd0",
     R"x(<path d="M5 3v8a7 7 0 0 0 14 0V3h-4v8a3 3 0 0 1-6 0V3z"/><path d="M5 7h4M15 7h4"/>)x"},
    {"resume", "tb-resume", "#e2e2e2", "#b4b4b4", circle_arrow_down},
    {"stop", "tb-stop", "#e2e2e2", "#b4b4b4",
     R"x(<circle cx="12" cy="12" r="10"/><rect x="8.5" y="8.5" width="7" height="7" rx="1.5"/>)x"},
    {"stop-all", "tb-stop-all", "#e2e2e2", "#b4b4b4",
     R"x(<path d="M7 13V6.5a1.5 1.5 0 0 1 3 0V11M10 11V4.5a1.5 1.5 0 0 1 3 0V11M13 11V5.5a1.5 1.5 0 0 1 3 0V12M16 12V8.5a1.5 1.5 0 0 1 3 0V15a7 7 0 0 1-7 7h-1a6 6 0 0 1-5-3l-3-5a1.5 1.5 0 0 1 2.5-1.6L7 13"/>)x"},
    {"delete", "tb-delete", "#e2e2e2", "#b4b4b4", R"x(<path d="M4 6h16M9 6V4h6v2M6 6l1 15h10l1-15M10 10v7M14 10v7"/>)x"},
    {"delete-completed", "tb-delete-completed", "#df6a9c", "#8180c0",
     R"x(<path d="M4 6h16M9 6V4h6v2M6 6l1 15h10l1-15M9 13l2 2 4-4"/>)x"},
    {"options", "tb-options", "#7883c2", "#9b84d0",
     R"x(<circle cx="12" cy="12" r="3"/><path d="M10.5 2h3l.6 2.6 2.3 1 2.3-1.4 2.1 2.1-1.4 2.3 1 2.3 2.6.6v3l-2.6.6-1 2.3 1.4 2.3-2.1 2.1-2.3-1.4-2.3 1-.6 2.6h-3l-.6-2.6-2.3-1-2.3 1.4-2.1-2.1 1.4-2.3-1-2.3L2 13.5v-3l2.6-.6 1-2.3-1.4-2.3 2.1-2.1 2.3 1.4 2.3-1z"/>)x"},
    {"scheduler", "tb-scheduler", "#a986d2", "#c0957a",
     R"x(<circle cx="12" cy="13" r="8"/><path d="M3 5l3-3M21 5l-3-3M8.5 13l2.5 2.5 4.5-4.5"/>)x"},
    {"start-queue", "tb-start-queue", "#93b6f2", "#90c6b6",
     R"x(<rect x="3" y="3" width="12" height="12" rx="2"/><rect x="9" y="9" width="12" height="12" rx="2"/><path d="M15 12v6M12.5 15.5 15 18l2.5-2.5"/>)x"},
    {"stop-queue", "tb-stop-queue", "#a2c2f2", "#c4688f",
     R"x(<rect x="3" y="3" width="12" height="12" rx="2"/><rect x="9" y="9" width="12" height="12" rx="2"/><rect x="13" y="13" width="4" height="4" rx="1"/>)x"},
    {"drag-out", "", "#f5a623", "#d9661c",
     R"x(<path d="M12 2v20M2 12h20M9 5l3-3 3 3M9 19l3 3 3-3M5 9l-3 3 3 3M19 9l3 3-3 3"/>)x"},
    {"page-general", "", "#3d8ee6", "#2bb3a3",
     R"x(<circle cx="12" cy="12" r="10"/><path d="M2 12h20M12 2a15 15 0 0 1 0 20M12 2a15 15 0 0 0 0 20"/>)x"},
    {"page-file-types", "", "#3fa864", "#2f7fcf", R"x(<path d="M14 2H6v20h12V6zM14 2v4h4M9 11h6M12 11v7"/>)x"},
    {"page-save-to", "", "#e6a817", "#c77a12", R"x(<path d="M3 19V5h6.5l2 2H19v3M3 19l3-9h16l-3 9z"/>)x"},
    {"page-downloads", "", "#3fa864", "#2f7fcf", circle_arrow_down},
    {"page-connection", "", "#3d8ee6", "#2bb3a3",
     R"x(<rect x="9" y="2" width="6" height="5" rx="1"/><rect x="2" y="17" width="6" height="5" rx="1"/><rect x="16" y="17" width="6" height="5" rx="1"/><path d="M12 7v5M5 17v-5h14v5"/>)x"},
    {"page-proxy", "", "#5b6fd6", "#8a5fd0", shield},
    {"page-logins", "", "#d9a514", "#9a7b2e",
     R"x(<circle cx="7.5" cy="15.5" r="4.5"/><path d="M10.7 12.3 21 2M17 6l3 3M14.5 8.5l2 2"/>)x"},
    {"page-sounds", "", "#8a5fd0", "#d05f9a", R"x(<path d="M3 9h4l5-4v14l-5-4H3zM16 9a4 4 0 0 1 0 6M19 6a8 8 0 0 1 0 12"/>)x"},
    {"page-regional", "", "#2f7fcf", "#3fa864",
     R"x(<rect x="2" y="4" width="14" height="14" rx="2"/><path d="M2 9h14M6 2v4M12 2v4"/><circle cx="17" cy="17" r="5"/><path d="M17 15v2l1.5 1.5"/>)x"},
    {"page-archives", "", "#c77a12", "#8a5fd0", R"x(<path d="M3 7l9-4 9 4v10l-9 4-9-4zM3 7l9 4 9-4M12 11v10"/>)x"},
    {"page-remote", "", "#3d8ee6", "#5b6fd6", R"x(<rect x="6" y="2" width="12" height="20" rx="2"/><path d="M11 18h2"/>)x"},
    {"helper-video", "", "#df6a9c", "#b07ad9",
     R"x(<rect x="2" y="4" width="20" height="13" rx="2"/><path d="M10 8v5l4-2.5zM8 21h8"/>)x"},
    {"helper-merge", "", "#3d8ee6", "#2bb3a3", R"x(<path d="M5 3v4a5 5 0 0 0 5 5h2M19 3v4a5 5 0 0 1-5 5h-2v9M9 17l3 4 3-4"/>)x"},
    {"helper-checked", "", "#3fa864", "#2f7fcf",
     R"x(<path d="M12 2l8 3v6c0 5-3.5 9-8 11-4.5-2-8-6-8-11V5z"/><path d="M8.5 12l2.5 2.5 4.5-4.5"/>)x"},
}};

// The enum value is the index, unchecked, so the rows must stand in the order of DrawnIcon; a row
// moved alone would give icons each other's names and shapes.
const Row& row(DrawnIcon id) { return rows[static_cast<std::size_t>(id)]; }

// The contrast with the face that an enabled grey icon keeps: above the
// disabled icons' own, so that it never looks the paler of the two.
constexpr float grey_contrast = 4.5F;

// Equal channels, whatever the alpha: #e2e2e2 is grey, #9ad9b0 is not.
bool grey(theme::Colour colour) {
    return theme::red_of(colour) == theme::green_of(colour) && theme::green_of(colour) == theme::blue_of(colour);
}

// "#rrggbb" of a palette colour, its alpha left out.
std::string colour_text(theme::Colour colour) { return theme::color_hex(colour).substr(0, 7); }

// For the image's URI, where a '#' would begin a fragment.
std::string_view without_hashes(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    return text;
}

// Packs the state into bit 0, the style from bit 8 and the icon from bit 16, so the three never
// overlap, then mixes in both colours. The last shift folds high bits into the low ones, which a
// hash table may be all that looks at. A field added to DrawnKey's comparison may be left out here
// at the cost of collisions, but nothing may be hashed that the comparison ignores.
struct KeyHash {
    std::size_t operator()(const DrawnKey& key) const {
        std::uint64_t h = std::uint64_t{key.enabled} | std::uint64_t{static_cast<std::uint8_t>(key.style)} << 8 |
                          std::uint64_t{static_cast<std::uint8_t>(key.id)} << 16;
        h = h * 0x9e3779b97f4a7c15ULL ^ key.first;
        h = h * 0x9e3779b97f4a7c15ULL ^ key.second;
        return static_cast<std::size_t>(h ^ h >> 29);
    }
};

}  // namespace

std::string_view drawn_icon_name(DrawnIcon id) { return row(id).name; }

// None for icons no set supplies, such as "drag-out", so callers need not know that the table
// marks them with an empty text.
std::optional<std::string_view> set_icon_name(DrawnIcon id) {
    const std::string_view name = row(id).set_icon;
    if (name.empty()) return std::nullopt;
    return name;
}

// The colours in the key are those the palette decides; both stay 0 when the row's own pair is
// used. Such a key is the same under every palette, so a theme change finds the image already
// made.
DrawnKey drawn_key(DrawnIcon id, bool enabled, theme::IconMode style, const theme::Palette& palette) {
    DrawnKey key{enabled, style, id, 0, 0};
    if (enabled && style == theme::IconMode::colour) {
        // A grey pair made for a dark face is paler than the disabled
        // icons on a light one: it is darkened there until it reads.
        const auto first = theme::palette::parse_color(row(id).first);
        const auto second = theme::palette::parse_color(row(id).second);
        // Both colours must be grey, so a tinted pair is left as it is. Only the first is
        // measured, but both are adjusted, which keeps the pair together. By the WCAG formula
        // #e2e2e2 on a white window has a contrast of about 1.3, far below 4.5, so "resume" is
        // darkened there; on a black one it keeps its own pair.
        if (first && second && grey(*first) && grey(*second) &&
            theme::contrast_ratio(*first, palette.window) < grey_contrast) {
            key.first = theme::ensure_contrast(*first, palette.window, grey_contrast);
            key.second = theme::ensure_contrast(*second, palette.window, grey_contrast);
        }
        return key;
    }
    // Comes before the style tests, so a disabled icon looks the same in every style. The style
    // stays in the key all the same, and each style gets its own cache entry.
    if (!enabled) {
        key.first = palette.icon_disabled;
        key.second = palette.icon_disabled_end;
    } else if (style == theme::IconMode::mono) {
        // Two equal stops make the gradient a flat colour.
        key.first = key.second = palette.text;
    } else if (style != theme::IconMode::colour) {
        // An enabled icon in the colour style has returned above, so this takes every enabled
        // style other than mono.
        key.first = key.second = palette.accent;
    }
    return key;
}

// Zeros mean the row's own pair only for an enabled key in the colour style. In any other key they
// are written out as the colour 0, like any palette colour.
StopColours stop_colors(const DrawnKey& key) {
    if (key.enabled && key.style == theme::IconMode::colour && key.first == 0 && key.second == 0)
        return {std::string(row(key.id).first), std::string(row(key.id).second)};
    return {colour_text(key.first), colour_text(key.second)};
}

// Neither colour is escaped, so both must be plain colour texts such as "#e2e2e2".
std::string svg_text(DrawnIcon id, std::string_view first, std::string_view second) {
    std::string text;
    // Only a first guess at the size; longer outlines, such as the gear of "options", make the
    // string grow.
    text.reserve(400);
    text += R"x(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 24 24" fill="none")x"
            R"x( stroke="url(#g)" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round">)x";
    // One gradient spans the whole 24-unit square, from 2,2 to 22,22, so all shapes of an icon
    // share it. Measured by each shape's own box instead, it would fail on a straight line such as
    // "M11 18h2" in "page-remote", whose box has no height.
    text += R"x(<defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="2" y1="2" x2="22" y2="22">)x";
    text += R"x(<stop offset="0" stop-color=")x";
    text += first;
    text += R"x("/><stop offset="1" stop-color=")x";
    text += second;
    text += R"x("/></linearGradient></defs>)x";
    text += row(id).body;
    text += "</svg>";
    return text;
}

// Each thread has its own cache, so no lock is needed, but threads do not share images. Entries
// are never dropped: every new set of palette colours adds more for the life of the thread.
DrawnImage load(const DrawnKey& key) {
    thread_local std::unordered_map<DrawnKey, DrawnImage, KeyHash> cache;
    if (const auto at = cache.find(key); at != cache.end()) return at->second;
    const StopColours colours = stop_colors(key);
    // The URI names the icon, its state and both colours, so a changed picture gets a new URI and
    // a cache keyed by URI cannot show the old one. "resume" in its own colours ends in
    // "resume-on-e2e2e2b4b4b4.svg". The style is left out, as equal colours give equal pictures in
    // any style.
    std::string uri = "bytes://qrv/toolbar/";
    uri += drawn_icon_name(key.id);
    uri += key.enabled ? "-on-" : "-off-";
    uri += without_hashes(colours.first);
    uri += without_hashes(colours.second);
    uri += ".svg";
    const std::string svg = svg_text(key.id, colours.first, colours.second);
    DrawnImage image{std::move(uri), std::make_shared<const std::vector<std::uint8_t>>(svg.begin(), svg.end())};
    return cache.emplace(key, std::move(image)).first->second;
}

}  // namespace harvel::ui::icons
