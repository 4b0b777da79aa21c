#include "ui/host/render/gl_renderer.h"

#include <imgui.h>

#include <array>
#include <cstddef>
#include <utility>

#include "ui/host/render/gl.h"

namespace harvel::ui::host {
namespace {

// The same shaders in GLSL 3.30 (GLX's core context) and GLSL ES 3.00
// (EGL's); only the first lines differ.
constexpr const char* desktop_header = "#version 330 core\n";
constexpr const char* es_header = "#version 300 es\nprecision mediump float;\n";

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

std::expected<GLuint, std::string> link_program(bool es) {
    auto vertex = compile(GL_VERTEX_SHADER, vertex_source, es);
    if (!vertex) return std::unexpected(vertex.error());
    auto fragment = compile(GL_FRAGMENT_SHADER, fragment_source, es);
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

// Every window's context shares the main window's objects, programs among
// them: the shaders are compiled once, as each compile looks them up in the
// driver's shader cache on the disk, from the window thread.
struct SharedProgram {
    GLuint program = 0;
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
    if (shared.users > 0 && shared.es == es) {
        renderer.program_ = shared.program;
    } else {
        auto program = link_program(es);
        if (!program) return std::unexpected(program.error());
        renderer.program_ = *program;
        if (shared.users == 0) shared = SharedProgram{.program = *program, .es = es, .users = 0};
    }
    renderer.shares_program_ = renderer.program_ == shared.program;
    if (renderer.shares_program_) ++shared.users;
    renderer.projection_ = glGetUniformLocation(renderer.program_, "projection");
    renderer.sampler_ = glGetUniformLocation(renderer.program_, "picture");
    glGenVertexArrays(1, &renderer.vertex_array_);
    glGenBuffers(1, &renderer.vertices_);
    glGenBuffers(1, &renderer.indices_);
    glBindVertexArray(renderer.vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, renderer.vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, renderer.indices_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    point_attributes(0);
    glBindVertexArray(0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        return std::unexpected("the vertex arrays could not be made (GL error " + std::to_string(error) + ")");
    }
    return renderer;
}

GlRenderer::GlRenderer(GlRenderer&& other) noexcept
    : program_(std::exchange(other.program_, 0)), vertex_array_(std::exchange(other.vertex_array_, 0)),
      vertices_(std::exchange(other.vertices_, 0)), indices_(std::exchange(other.indices_, 0)),
      projection_(other.projection_), sampler_(other.sampler_), shares_program_(other.shares_program_) {}

GlRenderer::~GlRenderer() {
    if (program_ == 0) return;
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
    glDeleteVertexArrays(1, &vertex_array_);
    if (!shares_program_) {
        glDeleteProgram(program_);
        return;
    }
    SharedProgram& shared = shared_program();
    if (--shared.users == 0) {
        glDeleteProgram(shared.program);
        shared = SharedProgram{};
    }
}

void GlRenderer::draw(const ImDrawData* data, int width, int height, const ClearColour& clear) {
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
    glUseProgram(program_);
    glUniform1i(sampler_, 0);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, &projection[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertex_array_);

    const ImVec2 origin = data->DisplayPos;
    const ImVec2 scale = data->FramebufferScale;
    constexpr GLenum index_type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int list = 0; list < data->CmdListsCount; ++list) {
        const ImDrawList* commands = data->CmdLists[list];
        glBindBuffer(GL_ARRAY_BUFFER, vertices_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(commands->VtxBuffer.Size) * sizeof(ImDrawVert),
                     commands->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(commands->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     commands->IdxBuffer.Data, GL_STREAM_DRAW);
        std::size_t pointed_at = 0;
        point_attributes(0);
        for (const ImDrawCmd& command : commands->CmdBuffer) {
            if (command.UserCallback) {
                if (command.UserCallback != ImDrawCallback_ResetRenderState) command.UserCallback(commands, &command);
                set_state(width, height);
                continue;
            }
            const float x0 = (command.ClipRect.x - origin.x) * scale.x;
            const float y0 = (command.ClipRect.y - origin.y) * scale.y;
            const float x1 = (command.ClipRect.z - origin.x) * scale.x;
            const float y1 = (command.ClipRect.w - origin.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(command.GetTexID())));
            if (command.VtxOffset != pointed_at) point_attributes(pointed_at = command.VtxOffset);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), index_type,
                           reinterpret_cast<const void*>(command.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace harvel::ui::host
