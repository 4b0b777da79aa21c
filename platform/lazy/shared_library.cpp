/*
 * Opens libraries and looks up their calls for load_library(), which checks missing() once the
 * table is bound.
 */
#include "platform/lazy/shared_library.h"

#include <dlfcn.h>

#include "logging/logger.h"

namespace harvel::platform {

void* Symbols::find(const char* name) {
    void* found = ::dlsym(handle_, name);
    // Only the first missing name is kept for the report; later lookups still run.
    if (found == nullptr && missing_.empty()) missing_ = name;
    return found;
}

namespace detail {

void* open_library(const char* soname) {
    // Its own calls stay its own: nothing opened later binds to them.
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once into a variable, because dlerror() clears its message when it is read.
        const char* why = ::dlerror();
        logging::logger("qrv_platform::library")->error("The library {} could not be loaded: {}", soname,
                                                        why ? why : "unknown error");
    }
    return handle;
}

void report_missing_call(const char* soname, const std::string& call) {
    logging::logger("qrv_platform::library")->error("The library {} has no call {}", soname, call);
}

}  // namespace detail

}  // namespace harvel::platform
