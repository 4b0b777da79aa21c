// The build-time maker of the flag atlas: one 512 × 384 RGBA PNG of 32 × 24
// cells, 16 a row, cell n holding the flag of the location database's
// country n + 1 (its codes file, one code a line), each flag of the
// famfamfam set scaled into its cell with a triangle filter. A country the
// set lacks keeps an empty cell. Also writes the source that carries it.
//
//   make_flag_atlas geo_codes.txt /usr/share/flags/countries/16x11 out.png out.cpp

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int atlas_width = 512, atlas_height = 384, cell_width = 32, cell_height = 24, per_row = 16, cells = 250;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_flag_atlas codes.txt flags-folder out.png out.cpp\n");
        return 2;
    }
    std::ifstream codes(argv[1]);
    std::vector<unsigned char> atlas(static_cast<std::size_t>(atlas_width * atlas_height * 4), 0);
    std::string code;
    int cell = 0, missing = 0;
    while (std::getline(codes, code) && cell < cells) {
        std::string file = code;
        for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string path = std::string(argv[2]) + "/" + file + ".png";
        int width = 0, height = 0, channels = 0;
        unsigned char* flag = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (flag != nullptr) {
            const int x = (cell % per_row) * cell_width, y = (cell / per_row) * cell_height;
            unsigned char* out = atlas.data() + (static_cast<std::size_t>(y) * atlas_width + x) * 4;
            stbir_resize_uint8_generic(flag, width, height, 0, out, cell_width, cell_height, atlas_width * 4, 4, 3, 0,
                                       STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_SRGB, nullptr);
            stbi_image_free(flag);
        } else {
            ++missing;
        }
        ++cell;
    }
    if (cell == 0 || !stbi_write_png(argv[3], atlas_width, atlas_height, 4, atlas.data(), atlas_width * 4)) {
        std::fprintf(stderr, "make_flag_atlas: no atlas written\n");
        return 1;
    }
    std::ofstream source(argv[4]);
    source << "// Written by make_flag_atlas: the country flags' atlas as PNG bytes.\n"
           << "#include <cstddef>\n#include <cstdint>\n#include <span>\n\n"
           << "asm(\".section .rodata\\n.balign 16\\nharvel_flag_atlas_start:\\n.incbin \\\"" << argv[3]
           << "\\\"\\nharvel_flag_atlas_end:\\n.previous\\n\");\n"
           << "extern \"C\" const std::uint8_t harvel_flag_atlas_start[];\n"
           << "extern \"C\" const std::uint8_t harvel_flag_atlas_end[];\n\n"
           << "namespace harvel::ui::whereis {\n"
           << "std::span<const std::uint8_t> flag_atlas_png() {\n"
           << "    return {harvel_flag_atlas_start, static_cast<std::size_t>(harvel_flag_atlas_end - "
              "harvel_flag_atlas_start)};\n}\n"
           << "}  // namespace harvel::ui::whereis\n";
    std::fprintf(stderr, "make_flag_atlas: %d cells, %d without a flag\n", cell, missing);
    return 0;
}
