// A set's picture as an image source: the sources of a recoloured SVG and
// of a colour PNG, the whole-number key beside the size compared as it
// is, one image per colour, whitened one-colour PNGs, and no picture
// where the set has none.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ui/iconset/set_image.h"

namespace harvel::ui::themeicons {
namespace {

std::string text_of(const IconBytes& bytes) { return std::string(bytes->begin(), bytes->end()); }

TEST(SetImages, TheSourceNamesSetSlotVariantAndIcon) {
    const auto& stop = set_image("metro", "tb-stop", 24, {32, 32, 32});
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->uri, "bytes://qrv/icon-set/metro/24/202020/tb-stop.svg");
    EXPECT_EQ(stop->kind, IconKind::recoloured);
    EXPECT_NE(text_of(stop->bytes).find("#202020"), std::string::npos);

    const auto& pdf = set_image("luna", "ft-pdf", 48, {32, 32, 32});
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->uri, "bytes://qrv/icon-set/luna/48/color/ft-pdf.png");
    EXPECT_EQ(pdf->kind, IconKind::picture);
    // Another colour is another entry, the same picture under the same source.
    const auto& again = set_image("luna", "ft-pdf", 48, {200, 0, 0});
    ASSERT_TRUE(again);
    EXPECT_NE(&again, &pdf);
    EXPECT_EQ(again->uri, pdf->uri);
    EXPECT_EQ(again->bytes, pdf->bytes);

    const auto& tray = set_image("metro", "ui-to-tray", 32, {32, 32, 32});
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->uri, "bytes://qrv/icon-set/metro/32/white/ui-to-tray.png");
    EXPECT_EQ(tray->kind, IconKind::mask);

    EXPECT_FALSE(set_image("luna", "ui-close", 16, {0, 0, 0}));
    EXPECT_FALSE(set_image("no-such-set", "tb-stop", 16, {0, 0, 0}));
}

TEST(SetImages, TheKeyIsTheWholeSizeTheSlotIsChosenForTheSizeItself) {
    const struct {
        float wanted;
        std::uint32_t key;
    } keys[] = {{20.4f, 20}, {20.5f, 21}, {-3, 0}, {0, 0}, {1e12f, 4294967295u}};
    for (const auto& k : keys) EXPECT_EQ(size_key(k.wanted), k.key) << k.wanted;

    // 20.4 passes metro's 16 SVG (16 × 1.25 = 20) for its 24; a later 20
    // on the same thread finds 20.4's entry. A thread of its own asked for
    // 20 first takes the 16.
    std::string after, fresh;
    std::thread first([&] {
        (void)set_image("metro", "tb-resume", 20.4f, {0, 0, 0});
        after = set_image("metro", "tb-resume", 20, {0, 0, 0})->uri;
    });
    first.join();
    std::thread second([&] { fresh = set_image("metro", "tb-resume", 20, {0, 0, 0})->uri; });
    second.join();
    EXPECT_EQ(after, "bytes://qrv/icon-set/metro/24/000000/tb-resume.svg");
    EXPECT_EQ(fresh, "bytes://qrv/icon-set/metro/16/000000/tb-resume.svg");
    EXPECT_EQ(&set_image("metro", "tb-resume", -3, {0, 0, 0}), &set_image("metro", "tb-resume", 0, {0, 0, 0}));
}

}  // namespace
}  // namespace harvel::ui::themeicons
