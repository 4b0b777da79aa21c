#pragma once
// Which way a window's OpenGL context is made: GLX asks for OpenGL 3.3
// core; EGL asks for OpenGL ES 2.0 or later (the driver gives its newest),
// for drivers whose desktop OpenGL is missing or broken. Both feed the
// same renderer, which picks its shader variant from the context's API.

#include <string>

namespace harvel::ui::host {

enum class ContextRoad { Glx, Egl };

// What a made context says of itself.
struct ContextFacts {
    std::string renderer;  // GL_RENDERER
    std::string version;   // GL_VERSION
    int major = 0;
    int minor = 0;
    bool es = false;
};

}  // namespace harvel::ui::host
