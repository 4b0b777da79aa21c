#pragma once
// Why the window could not start or ended early, with what lay beneath.
// `harvel` prints it after "Error: " and ends with code 1.

#include <string>

namespace harvel::ui::host {

enum class HostErrorKind {
    AppCreation,      // the application could not be created
    NativeWindow,     // the native window could not be made
    EventLoop,        // the native event loop failed (no display)
    Context,          // the OpenGL context could not be made
    NoFittingConfig,  // no OpenGL configuration fits the wanted one
    OpenGl,           // OpenGL failed (the card was reset)
    GpuRenderer,      // the renderer's shaders or buffers could not be made
    NoAdapter,        // the context's adapter is not the kind the attempt wants
};

struct HostError {
    HostErrorKind kind = HostErrorKind::EventLoop;
    std::string detail;

    std::string user_text() const;
};

}  // namespace harvel::ui::host
