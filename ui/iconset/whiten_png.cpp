// The whitening of one-colour PNG icons (declared in recolor.h): decoded
// by stb_image in 8-bit RGBA, encoded again by stb_image_write. The header
// is read first so a small file declaring a huge image is never inflated.
#include <algorithm>
#include <memory>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "ui/iconset/recolor.h"
#include "ui/widgets/images/decode_image.h"

namespace harvel::ui::themeicons {
namespace {

struct StbiFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> whiten_png(std::span<const std::uint8_t> png) {
    const std::vector<std::uint8_t> unchanged(png.begin(), png.end());
    if (widgets::png_header_check(png) != widgets::PngHeader::fits) return unchanged;
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_uc, StbiFree> pixels(
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4));
    if (!pixels) return unchanged;

    stbi_uc* p = pixels.get();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 24) p[0] = p[1] = p[2] = 255;
    }
    std::vector<std::uint8_t> out;
    if (!stbi_write_png_to_func(append_bytes, &out, width, height, 4, pixels.get(), width * 4) || out.empty())
        return unchanged;
    return out;
}

}  // namespace harvel::ui::themeicons
