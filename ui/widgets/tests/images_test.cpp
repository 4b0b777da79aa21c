// Images from bytes: PNG headers checked before decoding, broken files
// giving no image, resampling to the asked size, SVG drawn from memory at
// the asked size, premultiplied results; and the store's textures per
// (name, pixel size) through the renderer's hooks.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <thread>

#include <stb/stb_image_write.h>

#include "paint_support.h"
#include "testing/temp_folder.h"
#include "ui/widgets/images/crisp_image.h"
#include "ui/widgets/images/decode_image.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::widgets {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A PNG of noise (so its compressed data is long) under one colour's alpha.
Bytes png_of(int width, int height, std::array<std::uint8_t, 4> rgba, bool noise = false) {
    // Casting the first factor makes the whole product `std::size_t`, so the byte count isn't
    // computed in `int`.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same noise on every
    // run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        seed = seed * 1103515245 + 12345;
        for (int c = 0; c < 4; ++c) pixels[i + c] = rgba[c];
        // Noise replaces the red byte only; the red passed in is then ignored, while green, blue
        // and alpha stay uniform.
        if (noise) pixels[i] = static_cast<std::uint8_t>(seed >> 16);
    }
    Bytes out;
    // The writer takes a plain function pointer, so the lambda can't capture: `out` travels
    // through the context pointer. The callback appends, so the data may arrive in one piece or
    // several.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<Bytes*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

// Only the signature and an IHDR chunk: what a header check reads.
Bytes png_header(std::uint32_t width, std::uint32_t height) {
    // The eight signature bytes are followed by the chunk length, 13, and its type. Those 13 bytes
    // are width and height at four each plus the five bytes that begin with 8 and 6; the CRC isn't
    // counted.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers are big-endian, so the highest byte goes first: 20000 is written as 0x00, 0x00,
    // 0x4e, 0x20.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    out.insert(out.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // 8-bit RGBA, then a CRC nobody checks
    return out;
}

Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The opacity of 0.5 makes premultiplication visible: red and alpha both come out near 128, where
// straight colour would keep red at 255.
const std::string_view half_red_svg =
    R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
  <rect width="10" height="10" fill="#ff0000" fill-opacity="0.5"/>
</svg>)";

// Rows are packed without padding, four bytes a pixel. Nothing checks the range, so x and y must
// lie inside the image.
std::array<std::uint8_t, 4> pixel(const DecodedImage& image, int x, int y) {
    const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(DecodeImage, HugePngHeaderIsRefusedBeforeDecoding) {
    // A real decode of this would fail for want of image data ("broken");
    // "too large" says the header alone decided.
    EXPECT_EQ(decode_image(png_header(20000, 20000), 0).error(), ImageError::too_large);
    // One side over the limit is enough, and the small asked size doesn't excuse a large source.
    EXPECT_EQ(decode_image(png_header(1025, 16), 16).error(), ImageError::too_large);
    // The counterpart: these dimensions pass the header check, so decoding is tried and fails for
    // want of image data.
    EXPECT_EQ(decode_image(png_header(16, 16), 16).error(), ImageError::broken);
}

TEST(DecodeImage, TruncatedOrForeignBytesGiveNoImage) {
    // With noise in it the compressed data makes up most of the file, so cutting the file in half
    // is sure to lose pixels.
    const Bytes whole = png_of(64, 64, {255, 0, 0, 255}, true);
    ASSERT_TRUE(decode_image(whole, 0));
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    EXPECT_EQ(decode_image(cut, 0).error(), ImageError::broken);
    // Bytes of neither format are told apart from a damaged file: the next input starts like an
    // SVG, is taken for one and then fails as broken.
    EXPECT_EQ(decode_image(text_bytes("GIF89a...."), 16).error(), ImageError::unknown_format);
    EXPECT_EQ(decode_image(text_bytes("<svg nonsense"), 16).error(), ImageError::broken);
    // The picture itself decodes, as shown above, so the error can only come from the size. Zero
    // is valid and means the picture's own size.
    EXPECT_EQ(decode_image(whole, -1).error(), ImageError::bad_size);
}

TEST(DecodeImage, PngIsResampledToTheAskedSizeAndPremultiplied) {
    const Bytes png = png_of(64, 32, {255, 0, 0, 128});
    const auto own = decode_image(png, 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->width, 64);
    EXPECT_EQ(own->height, 32);
    // Full red at alpha 128 is stored as 255 * 128 / 255 = 128. Nothing is resampled at the
    // picture's own size, so the match is exact.
    EXPECT_EQ(pixel(*own, 3, 3), (std::array<std::uint8_t, 4>{128, 0, 0, 128}));

    // The longer side, 64, becomes 16, a quarter, so the height goes from 32 to 8.
    const auto small = decode_image(png, 16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 16);  // the longer side; the aspect is kept
    EXPECT_EQ(small->height, 8);
    EXPECT_EQ(small->rgba.size(), 16u * 8 * 4);
    // Resampling may round red and alpha by one step, hence the tolerance. The source has no green
    // at all, so that channel must stay exactly 0.
    const auto p = pixel(*small, 8, 4);
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_NEAR(p[3], 128, 1);
    EXPECT_EQ(p[1], 0);
}

TEST(DecodeImage, SvgIsDrawnAtTheAskedSizeFromMemory) {
    for (int size : {16, 32}) {
        const auto image = decode_image(text_bytes(half_red_svg), size);
        ASSERT_TRUE(image) << size;
        EXPECT_EQ(image->width, size);
        EXPECT_EQ(image->height, size);
        const auto p = pixel(*image, size / 2, size / 2);
        EXPECT_NEAR(p[0], 128, 1);  // premultiplied: red at half strength
        EXPECT_EQ(p[1], 0);
        EXPECT_NEAR(p[3], 128, 1);
    }
    // The limit applies to the size asked for; the picture's own 10 by 10 is no help.
    EXPECT_EQ(decode_image(text_bytes(half_red_svg), 257).error(), ImageError::too_large);
    const auto own = decode_image(text_bytes(half_red_svg), 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->width, 10);
}

TEST(DecodeImage, SvgLoadsNothingItNames) {
    // Theme folders are shared: an icon must not pull in other files.
    const harvel::testing::TempFolder folder;
    const Bytes png = png_of(8, 8, {0, 255, 0, 255});
    // The file exists and is a valid PNG, so an empty result below can't be blamed on a missing or
    // damaged picture.
    const auto picture = folder.write("green.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                            R"(width="8" height="8"><image width="8" height="8" xlink:href="file://)" +
                            picture.string() + R"("/></svg>)";
    // The reference is no error: decoding succeeds and the element stays undrawn. Had the file
    // been loaded, the middle pixel would be opaque green instead of transparent.
    const auto image = decode_image(text_bytes(svg), 8);
    ASSERT_TRUE(image);
    EXPECT_EQ(pixel(*image, 4, 4), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(DecodeImage, AnyThreadMayDecode) {
    const Bytes png = png_of(40, 40, {10, 200, 30, 255}, true);
    const auto here = decode_image(png, 24);
    ASSERT_TRUE(here);
    // Each thread writes its own element and the main thread reads them only after both joins, so
    // no lock is needed.
    std::vector<std::uint8_t> there[2];
    // A PNG and an SVG decode may overlap here. The results are dereferenced unchecked inside the
    // threads, so a failed decode there wouldn't show up as an ordinary test failure.
    std::thread a([&] { there[0] = decode_image(png, 24)->rgba; });
    std::thread b([&] { there[1] = decode_image(text_bytes(half_red_svg), 24)->rgba; });
    a.join();
    b.join();
    EXPECT_EQ(there[0], here->rgba);
    EXPECT_EQ(there[1].size(), 24u * 24 * 4);
}

class ImageStores : public testing::DrawListTest {
protected:
    // The hooks stand in for the renderer and only record. They capture `this`, so they're valid
    // just as long as the fixture.
    ImageStores() {
        store.set_texture_hooks({.upload =
                                     [this](const DecodedImage& image) -> std::optional<ImTextureID> {
                                         // Pushing first makes the ids count from 1, so no texture
                                         // gets the null id 0.
                                         uploaded.push_back(image.width);
                                         return reinterpret_cast<ImTextureID>(uploaded.size());
                                     },
                                 .release = [this](ImTextureID id) { released.push_back(id); }});
    }
    // Before the store: its end releases its textures into them.
    std::vector<int> uploaded;  // widths
    std::vector<ImTextureID> released;
    ImageStore store;
};

TEST_F(ImageStores, TexturesAreMadeOncePerNameAndPixelSize) {
    store.add("app-48", png_of(48, 48, {0, 0, 255, 255}));
    ASSERT_TRUE(store.texture("app-48", 16));
    ASSERT_TRUE(store.texture("app-48", 16));
    ASSERT_TRUE(store.texture("app-48", 32));
    // Three requests but two uploads: the second one for 16 is answered with the texture already
    // made.
    EXPECT_EQ(uploaded, (std::vector<int>{16, 32}));

    // Painted into 16 points at 1.25 pixels per point: a 20-pixel texture.
    EXPECT_TRUE(store.paint(painter(1.25f), "app-48", {0, 0, 16, 16}));
    EXPECT_EQ(uploaded.back(), 20);
    EXPECT_EQ(record().back().kind, "image");

    // New bytes under the name free its textures.
    store.add("app-48", png_of(48, 48, {0, 255, 0, 255}));
    // The three are the textures of 16, 32 and 20 pixels; replacing the bytes drops every size
    // made from the old ones.
    EXPECT_EQ(released.size(), 3u);
    ASSERT_TRUE(store.texture("app-48", 16));
    EXPECT_EQ(uploaded.size(), 4u);
}

TEST_F(ImageStores, BrokenAndUnknownImagesPaintNothing) {
    // This header passes the size check but has no image data, so the failure comes from decoding.
    store.add("broken", png_header(16, 16));
    EXPECT_FALSE(store.texture("broken", 16));
    EXPECT_FALSE(store.paint(painter(), "broken", {0, 0, 16, 16}));
    EXPECT_FALSE(store.paint(painter(), "missing", {0, 0, 16, 16}));
    EXPECT_TRUE(uploaded.empty());
    EXPECT_EQ(list().VtxBuffer.Size, 0);

    // A worker's decoded image comes in ready for its texture.
    const auto decoded = decode_image(text_bytes(half_red_svg), 24);
    ASSERT_TRUE(decoded);
    // No bytes were ever added under this name, so the texture below can only come from the image
    // put here, at the same pixel size.
    store.put("from-worker", 24, *decoded);
    EXPECT_TRUE(store.texture("from-worker", 24));
    EXPECT_EQ(uploaded, (std::vector<int>{24}));
}

TEST_F(ImageStores, CrispImagesLandOnWholePixels) {
    struct Case {
        float ppp;
        Rect rect;
        Rect snapped;
        std::uint32_t pixels;
    };
    // Edges go to the nearest pixel and back to points. At 1.5, 10.2 is pixel 15.3, snapped to 15,
    // which is 10 points; at 1.25, 10 is 12.5, rounded up to 13, which is 10.4. The pixel counts
    // all differ, so each case makes a new texture and `uploaded.back()` belongs to it.
    const Case cases[] = {
        {1.5f, {10.2f, 10.2f, 42.2f, 42.2f}, {10, 10, 42, 42}, 48},
        {1.0f, {29.5f, 29.5f, 61.5f, 61.5f}, {30, 30, 62, 62}, 32},
        {1.25f, {10, 10, 42, 42}, {10.4f, 10.4f, 42.4f, 42.4f}, 40},
    };
    store.add("toolbar-32", png_of(32, 32, {0, 0, 255, 255}));
    for (const Case& c : cases) {
        const CrispPlace place = crisp_place(c.rect, c.ppp);
        EXPECT_FLOAT_EQ(place.rect.x0, c.snapped.x0) << c.ppp;
        EXPECT_FLOAT_EQ(place.rect.y1, c.snapped.y1) << c.ppp;
        EXPECT_EQ(place.width, c.pixels) << c.ppp;
        EXPECT_EQ(place.height, c.pixels) << c.ppp;
        clear();
        EXPECT_TRUE(paint_image_crisp(painter(c.ppp), store, "toolbar-32", c.rect));
        EXPECT_EQ(uploaded.back(), static_cast<int>(c.pixels)) << "the texture at exactly the snapped size";
        EXPECT_EQ(record().back().rect, place.rect);
    }
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so both need a
    // defined result: 0 for the first, the largest 32-bit value for the second.
    EXPECT_EQ(crisp_place({0, 0, std::nanf(""), 1e30f}, 2).width, 0u) << "not a number gives 0";
    EXPECT_EQ(crisp_place({0, 0, 1, 1e30f}, 2).height, 4294967295u) << "clamped";
    EXPECT_FALSE(paint_image_crisp(painter(), store, "missing", {0, 0, 16, 16}));
}

}  // namespace
}  // namespace harvel::ui::widgets
