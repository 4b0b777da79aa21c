#pragma once
// Drops onto our windows from other X clients, on an X connection of our
// own served by the thread "drop": an unmapped window carries XdndAware 5
// and XdndProxy to itself, and every attached window gets XdndProxy
// pointing at it, so sources talk to that window and never to the window
// toolkit's own handling (which reads only file lists and decodes them).
// Enter and Position ask the window's handler (reading the types it asks
// for, at most `max_drop_bytes` in all), XdndStatus answers with
// XdndActionCopy or a refusal and the window's slot shows the hover; a
// Drop reads again and hands the handler's texts to the slot. Attaching
// and detaching are calls from any thread; nothing here waits for them.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/drop/drop_handler.h"
#include "platform/drop/drop_slot.h"

namespace harvel::platform::drop {

// What one drag may carry, in all the types read for it.
inline constexpr std::size_t max_drop_bytes = std::size_t{1} << 20;

class DropLayer {
public:
    // The connection and its thread; none without a display (logged).
    static std::shared_ptr<DropLayer> start();
    ~DropLayer();
    DropLayer(const DropLayer&) = delete;
    DropLayer& operator=(const DropLayer&) = delete;

    // `window`: an X window id on the same display (of any connection).
    void attach(unsigned long window, std::shared_ptr<DropHandler> handler, std::shared_ptr<DropSlot> slot);
    void detach(unsigned long window);
    // The handler the window's drops go to as attached last; none when the
    // window is not attached.
    std::shared_ptr<DropHandler> route(unsigned long window) const;

    struct Inner;

private:
    explicit DropLayer(std::unique_ptr<Inner> inner);
    std::unique_ptr<Inner> inner_;
};

// The process's one layer, started on the first call; none without a display.
std::shared_ptr<DropLayer> shared_layer();

}  // namespace harvel::platform::drop
