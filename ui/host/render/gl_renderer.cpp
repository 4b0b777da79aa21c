#include "ui/host/render/gl_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "ui/host/render/gl.h"

namespace harvel::ui::host {
namespace {

// The same shaders in GLSL 3.30 (GLX's core context) and GLSL ES 3.00
// (EGL's); only the first lines differ. ES takes full precision: at
// medium precision (fewer bits, on llvmpipe too) a vertex a few hundred
// pixels from the origin lands up to half a pixel off its place, which
// loses a glyph a pixel wide ("l") and blurs every picture.
constexpr const char* desktop_header = "#version 330 core\n";
constexpr const char* es_header = "#version 300 es\nprecision highp float;\n";

constexpr const char* vertex_source = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
uniform mat4 projection;
out vec2 frag_uv;
out vec4 frag_colour;
void main() {
    frag_uv = uv;
    frag_colour = colour.a == 0.0 ? vec4(0.0) : colour;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

constexpr const char* fragment_source = R"(
in vec2 frag_uv;
in vec4 frag_colour;
uniform sampler2D picture;
out vec4 out_colour;
void main() {
    out_colour = frag_colour * texture(picture, frag_uv);
}
)";

// The shapes': the white pixel times the colour is the colour.
constexpr const char* solid_fragment_source = R"(
in vec2 frag_uv;
in vec4 frag_colour;
out vec4 out_colour;
void main() {
    out_colour = frag_colour;
}
)";

std::expected<GLuint, std::string> compile(GLenum kind, const char* source, bool es) {
    const GLuint shader = glCreateShader(kind);
    const std::array<const char*, 2> parts{es ? es_header : desktop_header, source};
    glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    std::string log(1024, '\0');
    GLsizei length = 0;
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), &length, log.data());
    log.resize(static_cast<std::size_t>(length));
    glDeleteShader(shader);
    return std::unexpected("a shader did not compile: " + log);
}

std::expected<GLuint, std::string> link_program(const char* fragment_text, bool es) {
    auto vertex = compile(GL_VERTEX_SHADER, vertex_source, es);
    if (!vertex) return std::unexpected(vertex.error());
    auto fragment = compile(GL_FRAGMENT_SHADER, fragment_text, es);
    if (!fragment) {
        glDeleteShader(*vertex);
        return std::unexpected(fragment.error());
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, *vertex);
    glAttachShader(program, *fragment);
    glLinkProgram(program);
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    glDeleteProgram(program);
    return std::unexpected(std::string("the shaders did not link"));
}

struct Programs {
    GLuint textured = 0;
    GLuint solid = 0;
};

std::expected<Programs, std::string> link_programs(bool es) {
    auto textured = link_program(fragment_source, es);
    if (!textured) return std::unexpected(textured.error());
    auto solid = link_program(solid_fragment_source, es);
    if (!solid) {
        glDeleteProgram(*textured);
        return std::unexpected(solid.error());
    }
    return Programs{.textured = *textured, .solid = *solid};
}

void delete_programs(const Programs& programs) {
    glDeleteProgram(programs.textured);
    glDeleteProgram(programs.solid);
}

bool on_white(const ImDrawVert& vertex, const WhitePixel& white) {
    return std::bit_cast<std::uint32_t>(vertex.uv.x) == std::bit_cast<std::uint32_t>(white.u) &&
           std::bit_cast<std::uint32_t>(vertex.uv.y) == std::bit_cast<std::uint32_t>(white.v);
}

// Whether each vertex the command draws takes the white pixel. A command
// of text tells at its first vertex; else each vertex between the lowest
// and the highest index is looked at once, in order, rather than once per
// index. Such a range holds the command's vertices and, at most, some of
// another command's: those can only make the answer no, which draws with
// the texture, as a mixed command is drawn.
bool paints_white_only(const ImDrawList& list, const ImDrawCmd& command, const WhitePixel& white) {
    if (!white.texture || command.GetTexID() != white.texture || command.ElemCount == 0) return false;
    const ImDrawIdx* const index = list.IdxBuffer.Data + command.IdxOffset;
    const ImDrawVert* const vertices = list.VtxBuffer.Data + command.VtxOffset;
    if (!on_white(vertices[index[0]], white)) return false;
    ImDrawIdx lowest = index[0];
    ImDrawIdx highest = index[0];
    for (unsigned at = 1; at < command.ElemCount; ++at) {
        lowest = std::min(lowest, index[at]);
        highest = std::max(highest, index[at]);
    }
    for (const ImDrawVert* vertex = vertices + lowest; vertex <= vertices + highest; ++vertex) {
        if (!on_white(*vertex, white)) return false;
    }
    return true;
}

// The clear colour as a vertex has it; none (0) unless it is opaque.
ImU32 opaque_clear(const ClearColour& clear) {
    if (clear[3] < 1.0F) return 0;
    const auto byte = [](float channel) { return static_cast<ImU32>(std::lround(std::clamp(channel, 0.0F, 1.0F) * 255)); };
    return IM_COL32(byte(clear[0]), byte(clear[1]), byte(clear[2]), 255);
}

// The indices of the command's first triangles that leave a framebuffer
// just cleared to `clear` as it is, however they overlap: each of their
// vertices on the white pixel and either the clear colour, opaque, or of
// no colour at all (an anti-aliased fringe), so each pixel they cover
// blends to the clear colour again. A window's own background, painted
// first, is such.
unsigned leading_clear_indices(const ImDrawList& list, const ImDrawCmd& command, const WhitePixel& white,
                               ImU32 clear) {
    if (clear == 0 || !white.texture || command.GetTexID() != white.texture) return 0;
    const ImDrawIdx* index = list.IdxBuffer.Data + command.IdxOffset;
    const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
    unsigned done = 0;
    for (; done + 3 <= command.ElemCount; done += 3) {
        for (unsigned corner = done; corner < done + 3; ++corner) {
            const ImDrawVert& vertex = vertices[index[corner]];
            const bool no_colour = (vertex.col & IM_COL32_A_MASK) == 0;
            if (!on_white(vertex, white) || (vertex.col != clear && !no_colour)) return done;
        }
    }
    return done;
}

void set_state(int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
}


// OpenGL ES 3.0 has no base-vertex draw: a command's first vertex is where
// the attributes point.
void point_attributes(std::size_t first_vertex) {
    const std::size_t base = first_vertex * sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, col)));
}

// `bytes` of `data` into `buffer`, whose storage grows when it is too small
// and is kept otherwise.
void upload(GLenum target, GLuint buffer, std::size_t& room, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > room) {
        room = std::max(bytes, room + room / 2);
        glBufferData(target, static_cast<GLsizeiptr>(room), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Every window's context shares the main window's objects, programs among
// them: the shaders are compiled once, as each compile looks them up in the
// driver's shader cache on the disk, from the window thread.
struct SharedProgram {
    Programs programs;
    bool es = false;
    unsigned users = 0;
};

SharedProgram& shared_program() {
    static SharedProgram shared;
    return shared;
}

}  // namespace

std::expected<GlRenderer, std::string> GlRenderer::make(bool es) {
    SharedProgram& shared = shared_program();
    GlRenderer renderer;
    Programs programs;
    if (shared.users > 0 && shared.es == es) {
        programs = shared.programs;
    } else {
        auto linked = link_programs(es);
        if (!linked) return std::unexpected(linked.error());
        programs = *linked;
        if (shared.users == 0) shared = SharedProgram{.programs = programs, .es = es, .users = 0};
    }
    renderer.program_ = programs.textured;
    renderer.solid_program_ = programs.solid;
    renderer.shares_program_ = renderer.program_ == shared.programs.textured;
    if (renderer.shares_program_) ++shared.users;
    renderer.projection_ = glGetUniformLocation(renderer.program_, "projection");
    renderer.sampler_ = glGetUniformLocation(renderer.program_, "picture");
    renderer.solid_projection_ = glGetUniformLocation(renderer.solid_program_, "projection");
    glGenVertexArrays(1, &renderer.vertex_array_);
    glBindVertexArray(renderer.vertex_array_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glBindVertexArray(0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        return std::unexpected("the vertex arrays could not be made (GL error " + std::to_string(error) + ")");
    }
    return renderer;
}

GlRenderer::GlRenderer(GlRenderer&& other) noexcept
    : program_(std::exchange(other.program_, 0)), solid_program_(std::exchange(other.solid_program_, 0)),
      vertex_array_(std::exchange(other.vertex_array_, 0)),
      buffers_(std::exchange(other.buffers_, {})),
      projection_(other.projection_), sampler_(other.sampler_), solid_projection_(other.solid_projection_),
      shares_program_(other.shares_program_) {}

GlRenderer::~GlRenderer() {
    if (program_ == 0) return;
    for (ListBuffers& buffers : buffers_) {
        glDeleteBuffers(1, &buffers.vertices);
        glDeleteBuffers(1, &buffers.indices);
    }
    glDeleteVertexArrays(1, &vertex_array_);
    if (!shares_program_) {
        delete_programs({.textured = program_, .solid = solid_program_});
        return;
    }
    SharedProgram& shared = shared_program();
    if (--shared.users == 0) {
        delete_programs(shared.programs);
        shared = SharedProgram{};
    }
}

void GlRenderer::draw(const ImDrawData* data, int width, int height, const ClearColour& clear,
                      const WhitePixel& white) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!data || data->CmdListsCount == 0 || width <= 0 || height <= 0) return;

    set_state(width, height);
    const float left = data->DisplayPos.x;
    const float right = data->DisplayPos.x + data->DisplaySize.x;
    const float top = data->DisplayPos.y;
    const float bottom = data->DisplayPos.y + data->DisplaySize.y;
    const float projection[4][4] = {
        {2.0F / (right - left), 0, 0, 0},
        {0, 2.0F / (top - bottom), 0, 0},
        {0, 0, -1, 0},
        {(right + left) / (left - right), (top + bottom) / (bottom - top), 0, 1},
    };
    glUseProgram(solid_program_);
    glUniformMatrix4fv(solid_projection_, 1, GL_FALSE, &projection[0][0]);
    glUseProgram(program_);
    glUniform1i(sampler_, 0);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, &projection[0][0]);
    GLuint in_use = program_;
    // Until something changes a pixel, what lies beneath is the clear colour.
    const ImU32 clear_vertex = opaque_clear(clear);
    bool on_clear = true;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertex_array_);

    const ImVec2 origin = data->DisplayPos;
    const ImVec2 scale = data->FramebufferScale;
    constexpr GLenum index_type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int list = 0; list < data->CmdListsCount; ++list) {
        const ImDrawList* commands = data->CmdLists[list];
        if (static_cast<std::size_t>(list) == buffers_.size()) {
            ListBuffers made;
            glGenBuffers(1, &made.vertices);
            glGenBuffers(1, &made.indices);
            buffers_.push_back(made);
        }
        ListBuffers& buffers = buffers_[static_cast<std::size_t>(list)];
        upload(GL_ARRAY_BUFFER, buffers.vertices, buffers.vertex_room, commands->VtxBuffer.Data,
               static_cast<std::size_t>(commands->VtxBuffer.Size) * sizeof(ImDrawVert));
        upload(GL_ELEMENT_ARRAY_BUFFER, buffers.indices, buffers.index_room, commands->IdxBuffer.Data,
               static_cast<std::size_t>(commands->IdxBuffer.Size) * sizeof(ImDrawIdx));
        std::size_t pointed_at = 0;
        point_attributes(0);
        for (const ImDrawCmd& command : commands->CmdBuffer) {
            if (command.UserCallback) {
                if (command.UserCallback != ImDrawCallback_ResetRenderState) command.UserCallback(commands, &command);
                set_state(width, height);
                glUseProgram(in_use);
                on_clear = false;
                continue;
            }
            unsigned first = 0;
            if (on_clear) {
                first = leading_clear_indices(*commands, command, white, clear_vertex);
                on_clear = first == command.ElemCount;
                if (on_clear) continue;
            }
            const float x0 = (command.ClipRect.x - origin.x) * scale.x;
            const float y0 = (command.ClipRect.y - origin.y) * scale.y;
            const float x1 = (command.ClipRect.z - origin.x) * scale.x;
            const float y1 = (command.ClipRect.w - origin.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const GLuint program = paints_white_only(*commands, command, white) ? solid_program_ : program_;
            if (program != in_use) {
                in_use = program;
                glUseProgram(program);
            }
            if (program == program_) {
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(command.GetTexID())));
            }
            if (command.VtxOffset != pointed_at) point_attributes(pointed_at = command.VtxOffset);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount - first), index_type,
                           reinterpret_cast<const void*>((command.IdxOffset + first) * sizeof(ImDrawIdx)));
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace harvel::ui::host
