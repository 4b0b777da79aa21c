#pragma once
// Draws ImGui's draw data with OpenGL 3.3 core or OpenGL ES 3.0 into the
// current context:
// texture times vertex colour, blended "one, one minus source alpha"
// because every colour and texture here is premultiplied. ImGui keeps the
// colour of its anti-aliasing fringes at alpha 0, which premultiplied would
// glow as a halo: such a vertex is drawn as colour 0. One per window (GL
// vertex arrays are not shared between contexts); textures are shared.
// Each draw list's vertices go into buffers of its own that keep their
// storage while the list fits: storage asked anew each frame is fresh
// memory for the driver, and page faults for the kernel, every frame.
// A command whose every vertex takes the atlas's white pixel (the shapes)
// is drawn by a second program that paints the vertex colour alone: the
// same pixels, without a texture read for each of them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

struct ImDrawData;

namespace harvel::ui::host {

// Premultiplied, 0 to 1.
using ClearColour = std::array<float, 4>;

// The texture whose white pixel paints the shapes, and that pixel's place.
struct WhitePixel {
    void* texture = nullptr;  // none: every command reads its texture
    float u = 0;
    float v = 0;
};

class GlRenderer {
public:
    // With the window's context current (`es`: an OpenGL ES one); the
    // error names what failed.
    static std::expected<GlRenderer, std::string> make(bool es = false);
    GlRenderer(GlRenderer&& other) noexcept;
    GlRenderer& operator=(GlRenderer&&) = delete;
    GlRenderer(const GlRenderer&) = delete;
    ~GlRenderer();

    // Clears the framebuffer to `clear` and draws `data` over it.
    void draw(const ImDrawData* data, int framebuffer_width, int framebuffer_height, const ClearColour& clear,
              const WhitePixel& white = {});

private:
    GlRenderer() = default;
    std::uint32_t program_ = 0;
    std::uint32_t solid_program_ = 0;
    std::uint32_t vertex_array_ = 0;
    // A draw list's buffers, by its place in the frame, kept from frame
    // to frame with the room they have.
    struct ListBuffers {
        std::uint32_t vertices = 0;
        std::uint32_t indices = 0;
        std::size_t vertex_room = 0;  // bytes
        std::size_t index_room = 0;
    };
    std::vector<ListBuffers> buffers_;
    int projection_ = -1;
    int sampler_ = -1;
    int solid_projection_ = -1;
    bool shares_program_ = false;  // the process's one pair of programs, counted
};

}  // namespace harvel::ui::host
