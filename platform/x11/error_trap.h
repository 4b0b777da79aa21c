#pragma once
// Other programs' windows may go while we ask about them: an error then
// must not reach Xlib's default handler, which ends the process. Window
// thread only (the handler is process-wide while a trap stands).

#include <X11/Xlib.h>

namespace harvel::platform::x11 {

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        failed_ = false;
        previous_ = XSetErrorHandler(&ErrorTrap::note);
    }
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Whether a request since the trap was set failed.
    bool failed() {
        XSync(display_, False);
        return failed_;
    }

private:
    static int note(Display*, XErrorEvent*) {
        failed_ = true;
        return 0;
    }
    static inline bool failed_ = false;
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

}  // namespace harvel::platform::x11
