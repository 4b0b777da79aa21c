/*
 * Makes the sentence a user reads from an error's kind and detail.
 */
#include "ui/host/host_error.h"

#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::ui::host {
namespace {

const char* template_of(HostErrorKind kind) {
    // Without a default case, a compiler that checks switches can point out a kind added without a
    // text.
    switch (kind) {
        case HostErrorKind::AppCreation: return "the application could not be created: {error}";
        case HostErrorKind::NativeWindow: return "the native window could not be made: {error}";
        case HostErrorKind::EventLoop: return "the native event loop failed: {error}";
        case HostErrorKind::Context: return "the OpenGL context could not be made: {error}";
        case HostErrorKind::NoFittingConfig: return "no OpenGL configuration fits the wanted one: {error}";
        case HostErrorKind::OpenGl: return "OpenGL failed: {error}";
        case HostErrorKind::GpuRenderer: return "the GPU renderer failed: {error}";
        case HostErrorKind::NoAdapter: return "no adapter fits: {error}";
    }
    return "the native event loop failed: {error}";
}

}  // namespace

std::string HostError::user_text() const {
    // The template is translated first and filled after, so the lookup does not depend on the
    // detail: untranslated, NoAdapter with "none" gives "no adapter fits: none".
    return i18n::format_named(i18n::tr(template_of(kind)), {{"error", detail}});
}

}  // namespace harvel::ui::host
