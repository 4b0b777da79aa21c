#pragma once
// A window's registration for drops kept from frame to frame: registered
// again whenever the window changes (tried on every call while there is no
// layer or no window), with the handler (the drop reader unless a test
// brings its own) and a slot of its own. Dropping the state detaches the
// window. Window thread only; the layer fills the slot from its thread and
// wakes the window.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drop/drop_handler.h"
#include "platform/drop/drop_slot.h"
#include "ui/droptarget/drop_registration.h"

struct GLFWwindow;

namespace harvel::ui::droptarget {

class DropState {
public:
    // No handler: the drop reader.
    explicit DropState(std::shared_ptr<platform::drop::DropHandler> handler = nullptr);
    ~DropState();
    DropState(const DropState&) = delete;
    DropState& operator=(const DropState&) = delete;

    // Registers the window when it is not yet, then every text dropped
    // since the last call, in arrival order.
    std::vector<std::string> take_dropped(GLFWwindow* window, const std::function<void()>& wake);
    // The same for our own window with exactly this title, looked up anew
    // on each call.
    std::vector<std::string> take_dropped_on(std::string_view title, const std::function<void()>& wake);
    bool registered() const { return registration_.registered(); }
    const DropRegistration& registration() const { return registration_; }
    // An accepted drag is over the window now.
    bool dragging() const { return registration_.slot && registration_.slot->dragging(); }

private:
    std::vector<std::string> take(GLFWwindow* found, const std::function<void()>& wake,
                                  const std::function<DropRegistration(std::shared_ptr<platform::drop::DropSlot>)>& make);
    std::shared_ptr<platform::drop::DropHandler> handler_;
    DropRegistration registration_;
    std::shared_ptr<platform::drop::DropSlot> slot_;  // kept while unregistered
};

}  // namespace harvel::ui::droptarget
