#pragma once
// A window's registration for drops: its X window attached to the drop
// layer with the handler (the drop reader unless a test brings its own)
// and a slot of its own, and GLFW's drop callback for sources that ignore
// our proxy (only file paths, through the same handler as a file list).
// Dropping the state detaches the window. Window thread only; the layer
// fills the slot from its thread and wakes the window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/drop/drop_handler.h"
#include "platform/drop/drop_slot.h"

struct GLFWwindow;

namespace harvel::ui::droptarget {

class DropState {
public:
    // No handler: the drop reader.
    explicit DropState(std::shared_ptr<platform::drop::DropHandler> handler = nullptr);
    ~DropState();
    DropState(const DropState&) = delete;
    DropState& operator=(const DropState&) = delete;

    // Registers the window when it is not yet (tried again on every call
    // while there is no layer or no window), then every text dropped since
    // the last call, in arrival order.
    std::vector<std::string> take_dropped(GLFWwindow* window, const std::function<void()>& wake);
    bool registered() const { return window_ != nullptr; }
    // An accepted drag is over the window now.
    bool dragging() const { return slot_ && slot_->dragging(); }

private:
    void release();
    std::shared_ptr<platform::drop::DropHandler> handler_;
    std::shared_ptr<platform::drop::DropSlot> slot_;
    GLFWwindow* window_ = nullptr;
    unsigned long x_window_ = 0;
};

// What GLFW's own drop handling delivered, given to the handler as a file
// list: local paths only (GLFW decodes every entry, so nothing else is
// kept as sent).
std::vector<std::string> fallback_drop(platform::drop::DropHandler& handler, const std::vector<std::string>& paths);

}  // namespace harvel::ui::droptarget
