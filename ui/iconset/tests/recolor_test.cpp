// One-colour icons made the theme's colour: the recolouring of SVG text
// case by case, real one-colour SVGs of the desktop's icon theme rasterised
// after recolouring, and real one-colour PNGs whitened with their alpha kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "ui/iconset/recolor.h"
#include "ui/theme/colour.h"
#include "ui/widgets/images/decode_image.h"

namespace harvel::ui::themeicons {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Reads the whole file unaltered: binary mode keeps the line ends and the stream buffer iterators
// skip no whitespace. A path that cannot be opened gives an empty vector and no error, so the
// tests check for content before relying on it.
Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Its channels lie up to 0xcc - 0x33 = 153 apart, far beyond the 24 that still counts as grey, so
// a replaced value cannot be mistaken for an untouched grey. The rasterising test repeats the same
// channels as numbers; change both together.
constexpr std::string_view colour = "#3366cc";
// Keeps its closing slash because the tests append relative paths to it directly.
constexpr std::string_view adwaita = "/usr/share/icons/Adwaita/";

// One row of the table: the text given, and the whole text expected back. The comparison is of
// every byte, so a row also fails when something beside the intended value changes.
struct RecolourCase {
    std::string_view what;
    std::string_view svg;
    std::string_view expected;
};

// Each case's root already has a fill (or there is no root), so only the
// case's own change shows.
const RecolourCase recolour_cases[] = {
    {"three digits", R"~(<path fill="#888"/>)~", R"~(<path fill="#3366cc"/>)~"},
    {"six digits, not grey", R"~(<path fill="#3366cc" stroke="#ff0000"/>)~", R"~(<path fill="#3366cc" stroke="#ff0000"/>)~"},
    {"six digits, grey within 24", R"~(<path stroke="#2e3436"/>)~", R"~(<path stroke="#3366cc"/>)~"},
    {"eight digits replaced whole", R"~(<path fill="#80808080"/>)~", R"~(<path fill="#3366cc"/>)~"},
    {"five digits stay", R"~(<path fill="#88888"/>)~", R"~(<path fill="#88888"/>)~"},
    {"four digits stay", R"~(<path fill="#8888"/>)~", R"~(<path fill="#8888"/>)~"},
    {"a style's fill and stroke", R"~(<path style="fill:grey;stroke:#000000"/>)~",
     R"~(<path style="fill:#3366cc;stroke:#3366cc"/>)~"},
    {"none, a reference, currentColor", R"~(<path fill="none" stroke="url(#g)" color="currentColor"/>)~",
     R"~(<path fill="none" stroke="url(#g)" color="currentColor"/>)~"},
    {"a gradient stop", R"~(<stop offset="0" stop-color="#f0f0f0"/>)~", R"~(<stop offset="0" stop-color="#3366cc"/>)~"},
    {"color and color:", R"~(<g color="#000" style="color:black"/>)~", R"~(<g color="#3366cc" style="color:#3366cc"/>)~"},
    {"whitesmoke is its own colour", R"~(<path fill="whitesmoke" style="fill:whitesmoke"/>)~",
     R"~(<path fill="whitesmoke" style="fill:whitesmoke"/>)~"},
    {"a grey word before ; ) and the end", "<p style=\"fill:white;stroke:gray\"/><q style='color:grey'/>fill:black",
     "<p style=\"fill:#3366cc;stroke:#3366cc\"/><q style='color:#3366cc'/>fill:#3366cc"},
    {"letter case counts in the openings", R"~(<path Fill="#000" FILL:#000/>)~", R"~(<path Fill="#000" FILL:#000/>)~"},
    {"fill-opacity is not a fill", R"~(<path fill-opacity="#000"/>)~", R"~(<path fill-opacity="#000"/>)~"},
    {"root fill added right after <svg", R"~(<svg width="16"><path d="m0 0"/></svg>)~",
     R"~(<svg fill="#3366cc" width="16"><path d="m0 0"/></svg>)~"},
    {"root fill kept (and recoloured)~", R"~(<svg fill="#000" width="16"><path/></svg>)~",
     R"~(<svg fill="#3366cc" width="16"><path/></svg>)~"},
    {"a fill below the root does not count", R"~(<svg width="16"><g fill="red"/></svg>)~",
     R"~(<svg fill="#3366cc" width="16"><g fill="red"/></svg>)~"},
    {"a root without its >", R"~(<svg width="16")~", R"~(<svg width="16")~"},
};

TEST(themeicons_recolor, RecolouringTable) {
    for (const RecolourCase& c : recolour_cases)
        EXPECT_EQ(text_of(recolor(bytes_of(c.svg), colour)), c.expected) << c.what;
}

TEST(themeicons_recolor, BytesThatAreNotUtf8ComeBackUnchanged) {
    // 0xff and 0xfe cannot occur in UTF-8. The text around them has a root without a fill and a
    // #000 fill, both of which would be changed in valid text, so equality shows that the input is
    // refused as a whole.
    const Bytes broken = {'<', 's', 'v', 'g', '>', 0xff, 0xfe, '<', 'p', ' ', 'f', 'i', 'l', 'l', '=', '"', '#',
                          '0', '0', '0', '"', '/', '>'};
    EXPECT_EQ(recolor(broken, colour), broken);
    // 0xc3 opens a two-byte sequence whose second byte is absent. The bad byte comes last, so the
    // text must be checked to its end before an earlier replacement is kept.
    const Bytes cut_sequence = bytes_of("<svg><path fill=\"#000\"/>\xc3");
    EXPECT_EQ(recolor(cut_sequence, colour), cut_sequence);
}

TEST(themeicons_recolor, RealOneColourSvgsRasteriseInTheColourAlone) {
    // Must stay the same colour as the text constant passed to recolor, since the pixels are
    // measured against it.
    const theme::Colour wanted = theme::rgb(0x33, 0x66, 0xcc);
    for (std::string_view file : {"scalable/places/folder-symbolic.svg", "scalable/mimetypes/audio-x-generic-symbolic.svg",
                                  "scalable/mimetypes/text-x-generic-symbolic.svg",
                                  "scalable/mimetypes/video-x-generic-symbolic.svg"}) {
        const Bytes original = read_file(std::string(adwaita) + std::string(file));
        ASSERT_FALSE(original.empty()) << file << ": adwaita-icon-theme is installed by scripts/setup";
        const auto image = widgets::decode_image(recolor(original, colour), 32);
        ASSERT_TRUE(image) << file;
        int covered = 0;
        for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
            const std::uint8_t alpha = image->rgba[i + 3];
            // A fully transparent pixel has no colour to compare, so it is neither checked nor
            // counted.
            if (alpha == 0) continue;
            ++covered;
            // Premultiplied: each channel is the colour's at the pixel's
            // coverage, within the rasteriser's rounding at faint edges.
            const std::uint8_t channels[] = {theme::red_of(wanted), theme::green_of(wanted), theme::blue_of(wanted)};
            // For example, at alpha 128 the blue channel 0xcc = 204 should be near 204 × 128 /
            // 255, about 102. The tolerance is 2 steps, or 3 where alpha is below 32.
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(image->rgba[i + c], theme::premultiply_channel(channels[c], alpha), alpha < 32 ? 3 : 2)
                    << file << " pixel " << i / 4 << " channel " << c;
        }
        // Without this count a blank image would pass, because the loop would have skipped all its
        // pixels.
        EXPECT_GT(covered, 32) << file;
    }
}

// A decoded picture with four bytes to a pixel, its colour not multiplied by alpha. Empty pixels
// mean that decoding failed.
struct Rgba {
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};
// Asks stb for four channels whatever the PNG stores, so callers can step by 4 and find alpha at
// offset 3. stb returns null on failure, which leaves pixels empty; freeing null is harmless.
Rgba decode_rgba(const Bytes& png) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
    Rgba out{{}, width, height};
    // Widening the width first makes the whole product a std::size_t, not an int. The copy lets
    // stb's buffer be freed before returning.
    if (pixels) out.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return out;
}

TEST(themeicons_whiten, RealOneColourPngsTurnWhiteAndKeepTheirAlpha) {
    for (std::string_view file : {"16x16/mimetypes/package-x-generic-symbolic.symbolic.png",
                                  "32x32/places/folder-symbolic.symbolic.png",
                                  "16x16/mimetypes/video-x-generic-symbolic.symbolic.png"}) {
        const Bytes original = read_file(std::string(adwaita) + std::string(file));
        ASSERT_FALSE(original.empty()) << file;
        const Rgba before = decode_rgba(original);
        const Rgba after = decode_rgba(whiten_png(original));
        // The loop below uses offsets from the first picture to index the second, so the sizes
        // have to agree before it starts.
        ASSERT_EQ(after.width, before.width) << file;
        ASSERT_EQ(after.height, before.height) << file;
        // Two failed decodes could agree in size and leave the loop nothing to check; this stops
        // that from passing.
        ASSERT_FALSE(after.pixels.empty()) << file;
        int whitened = 0;
        for (std::size_t i = 0; i < before.pixels.size(); i += 4) {
            ASSERT_EQ(after.pixels[i + 3], before.pixels[i + 3]) << file << " alpha of pixel " << i / 4;
            // The list form of std::minmax returns its pair by value, so low and high do not refer
            // into the temporary list.
            const auto [low, high] = std::minmax({before.pixels[i], before.pixels[i + 1], before.pixels[i + 2]});
            // A spread of exactly 24 still counts as grey. The grey 46, 52, 54 spreads over 8 and
            // must turn white, while 255, 0, 0 spreads over 255 and must keep its channels.
            if (high - low > 24) {
                for (int c = 0; c < 3; ++c) EXPECT_EQ(after.pixels[i + c], before.pixels[i + c]) << file;
                continue;
            }
            // This holds for fully transparent pixels too: their channels become 255 although
            // nothing of them shows.
            for (int c = 0; c < 3; ++c) ASSERT_EQ(after.pixels[i + c], 255) << file << " pixel " << i / 4;
            // Counts visible pixels alone, so the total below proves that a real shape was
            // whitened and not just its empty surroundings.
            if (before.pixels[i + 3] != 0) ++whitened;
        }
        EXPECT_GT(whitened, 16) << file;
    }
}

TEST(themeicons_whiten, ColouredPixelsStay) {
    const Bytes original = read_file(std::string(adwaita) + "16x16/mimetypes/package-x-generic-symbolic.symbolic.png");
    const Rgba before = decode_rgba(original);
    ASSERT_FALSE(before.pixels.empty());
    // The real icon has no colour of its own; a red copy of it must stay red.
    Rgba red = before;
    // Alpha is left alone, so the red copy keeps the icon's shape and soft edges. The channels now
    // spread over 255, well past the limit for grey.
    for (std::size_t i = 0; i < red.pixels.size(); i += 4) red.pixels[i] = 255, red.pixels[i + 1] = red.pixels[i + 2] = 0;
    Bytes red_png;
    // stb passes the encoded bytes to the callback along with the pointer given as context, here
    // red_png. Appending them keeps the result right however many pieces they come in. The last
    // argument is the length of a row in bytes.
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            auto* b = static_cast<Bytes*>(out);
            b->insert(b->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &red_png, red.width, red.height, 4, red.pixels.data(), red.width * 4);
    // Compares decoded pixels and not file bytes, since the same picture can be encoded as PNG in
    // more than one way.
    EXPECT_EQ(decode_rgba(whiten_png(red_png)).pixels, red.pixels);
}

TEST(themeicons_whiten, WhatDoesNotDecodeComesBackUnchanged) {
    const Bytes original = read_file(std::string(adwaita) + "16x16/mimetypes/package-x-generic-symbolic.symbolic.png");
    // Makes sure that the 40-byte prefix and the writes at offsets 16 to 23 below stay inside the
    // file.
    ASSERT_GT(original.size(), 64u);
    Bytes huge = original;  // the IHDR's size set to 4096 × 4096
    // A PNG has its width at offset 16 and its height at offset 20, each as four bytes with the
    // highest first. The bytes 0, 0, 0x10, 0 therefore read as 0x1000 = 4096.
    for (std::size_t at : {16u, 20u}) huge[at] = 0, huge[at + 1] = 0, huge[at + 2] = 0x10, huge[at + 3] = 0;
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so the 40-byte prefix has a
    // complete header but no pixel data. The last case is empty input, which must come back empty.
    const Bytes cases[] = {bytes_of("not a picture"), Bytes(original.begin(), original.begin() + 40), huge, Bytes{}};
    for (const Bytes& bytes : cases) EXPECT_EQ(whiten_png(bytes), bytes);
}

}  // namespace
}  // namespace harvel::ui::themeicons
