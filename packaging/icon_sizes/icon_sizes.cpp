// icon_sizes: writes the program's icon at the sizes the desktop's icon
// theme asks for, all made from the one picture the windows use, so the
// installed icons can never drift from it.
//
// Usage: icon_sizes SOURCE.png OUTPUT_FOLDER SIZE...
// Writes OUTPUT_FOLDER/SIZExSIZE/apps/harvel.png for each size.

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int channels = 4;
constexpr int alpha_channel = 3;

struct ImageFree {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

int fail(const std::string& what) {
    std::fprintf(stderr, "icon_sizes: %s\n", what.c_str());
    return 1;
}

std::optional<int> size_of(std::string_view text) {
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc{} || end != text.data() + text.size() || size < 1 || size > 1024) return std::nullopt;
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: icon_sizes SOURCE.png OUTPUT_FOLDER SIZE...");
    int width = 0;
    int height = 0;
    int source_channels = 0;
    std::unique_ptr<unsigned char, ImageFree> source(stbi_load(argv[1], &width, &height, &source_channels, channels));
    if (!source) return fail(std::string("can't read ") + argv[1] + ": " + stbi_failure_reason());
    const std::filesystem::path output = argv[2];
    for (int index = 3; index < argc; ++index) {
        const auto size = size_of(argv[index]);
        if (!size) return fail(std::string("not a size: ") + argv[index]);
        std::vector<unsigned char> pixels(static_cast<std::size_t>(*size) * *size * channels);
        // Colours are mixed in sRGB's light, weighted by their alpha, so
        // the edges neither darken nor take the colour of clear pixels.
        if (stbir_resize_uint8_srgb(source.get(), width, height, 0, pixels.data(), *size, *size, 0, channels,
                                    alpha_channel, 0) == 0) {
            return fail("can't scale to " + std::to_string(*size));
        }
        const std::string edge = std::to_string(*size);
        const std::filesystem::path folder = output / (edge + "x" + edge) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return fail("can't make " + folder.string() + ": " + error.message());
        const std::filesystem::path file = folder / "harvel.png";
        if (stbi_write_png(file.c_str(), *size, *size, channels, pixels.data(), *size * channels) == 0) {
            return fail("can't write " + file.string());
        }
    }
    return 0;
}
