/*
 * Keeps one window registered across frames and hands out the texts dropped on it. Both public
 * calls go through take, which compares the window found now with the registered one, registers
 * again on a change and then empties the slot.
 */
#include "ui/droptarget/drop_state.h"

#include "ui/droptarget/drop_reader.h"
#include "ui/host/desktop/lookups.h"

namespace harvel::ui::droptarget {

DropState::DropState(std::shared_ptr<platform::drop::DropHandler> handler)
    : handler_(handler ? std::move(handler) : std::make_shared<DropReader>()) {}

DropState::~DropState() { unregister_drop(registration_); }

std::vector<std::string> DropState::take(
    GLFWwindow* found, const std::function<void()>& wake,
    const std::function<DropRegistration(std::shared_ptr<platform::drop::DropSlot>)>& make) {
    // An unregistered state holds a null window, so any window found is tried again on each call,
    // and none found changes nothing.
    if (found != registration_.window) {
        unregister_drop(registration_);
        if (found != nullptr) {
            auto slot = std::make_shared<platform::drop::DropSlot>(wake);
            registration_ = make(slot);
            // On failure slot_ stays the old one, and its waiting texts are still returned below.
            if (registration_.registered()) {
                // What arrived before the change is not lost.
                if (slot_) slot->put(slot_->take());
                slot_ = std::move(slot);
            }
        }
    }
    return slot_ ? slot_->take() : std::vector<std::string>{};
}

std::vector<std::string> DropState::take_dropped(GLFWwindow* window, const std::function<void()>& wake) {
    return take(window, wake, [&](std::shared_ptr<platform::drop::DropSlot> slot) {
        return register_drop_window(window, handler_, std::move(slot));
    });
}

std::vector<std::string> DropState::take_dropped_on(std::string_view title, const std::function<void()>& wake) {
    return take(host::win32::find_own_window(title), wake, [&](std::shared_ptr<platform::drop::DropSlot> slot) {
        return register_drop_target(title, handler_, std::move(slot));
    });
}

}  // namespace harvel::ui::droptarget
