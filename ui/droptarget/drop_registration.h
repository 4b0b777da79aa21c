#pragma once
// A window of ours registered for drops: its X window attached to the drop
// layer with a handler and the slot its drops land in, and GLFW's drop
// callback for sources that ignore our proxy (file paths only, through the
// same handler as a file list). A window is found among this process's own
// windows only, never another client's. Registering a window again first
// detaches whatever it had, so one handler is attached at a time. Window
// thread only.
//
// The test drop of the off-screen runs goes through the registration: it
// checks that the window's route still holds our handler, then hands the
// handler a text offered for copying through the calls a real drop takes
// (enter, then drop), and puts what it answers into the slot.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drop/drop_handler.h"
#include "platform/drop/drop_slot.h"

struct GLFWwindow;

namespace harvel::ui::droptarget {

struct DropRegistration {
    GLFWwindow* window = nullptr;  // none: nothing registered
    unsigned long x_window = 0;
    std::shared_ptr<platform::drop::DropHandler> target;
    std::shared_ptr<platform::drop::DropSlot> slot;

    bool registered() const { return window != nullptr; }
};

// Nothing is registered without a window, without the layer (no display)
// or for a window that is not ours.
DropRegistration register_drop_window(GLFWwindow* window, std::shared_ptr<platform::drop::DropHandler> target,
                                      std::shared_ptr<platform::drop::DropSlot> slot);
// Our own top-level window with exactly this title.
DropRegistration register_drop_target(std::string_view title, std::shared_ptr<platform::drop::DropHandler> target,
                                      std::shared_ptr<platform::drop::DropSlot> slot);
// Detaches the window, unless another registration has taken it since;
// leaves the registration empty.
void unregister_drop(DropRegistration& registration);

// True when the registered handler took the text as a copy. Logs the text
// with the effect left (1 copy, 0 none), or the warning that the window
// holds no drop target of ours.
bool test_drop(const DropRegistration& registration, std::string_view text);

// The handler's answer once every type it asks for has been read from
// `available` (or marked unreadable): at most one read per type.
platform::drop::Step settle_offer(platform::drop::DropHandler& handler, platform::drop::Offer& offer,
                                  const std::map<std::string, std::string>& available, bool dropping);

// What GLFW's own drop handling delivered, given to the handler as a file
// list: local paths only (GLFW decodes every entry, so nothing else is
// kept as sent).
std::vector<std::string> fallback_drop(platform::drop::DropHandler& handler, const std::vector<std::string>& paths);

}  // namespace harvel::ui::droptarget
