// The table is searched under one lock; its streams are told "busy" and
// shut down, never closed, here: the connection's own thread closes its stream once it has
// given the slot back, so a number in the table is never reused under it.

#include "ipc/detail/connection_slots.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>

namespace harvel::ipc::detail {

std::optional<ConnectionSlots::Taken> ConnectionSlots::take(int stream) {
    std::lock_guard guard(lock_);
    bool made_room = false;
    if (slots_.size() >= limit_) {
        if (!close_one_unproven()) return std::nullopt;
        made_room = true;
    }
    const SlotId id = next_id_++;
    slots_.push_back(Slot{id, stream, Clock::now(), false, false});
    return Taken{id, made_room};
}

void ConnectionSlots::heard(SlotId id) {
    std::lock_guard guard(lock_);
    if (Slot* slot = find(id)) slot->heard = true;
}

bool ConnectionSlots::proven(SlotId id) {
    std::lock_guard guard(lock_);
    Slot* slot = find(id);
    if (slot) slot->proven = true;
    return slot != nullptr;
}

void ConnectionSlots::release(SlotId id) {
    std::lock_guard guard(lock_);
    std::erase_if(slots_, [id](const Slot& slot) { return slot.id == id; });
}

// Bytes waiting in the socket count as spoken before the connection's
// thread has read them: a client sends its hello as soon as it connects.
bool ConnectionSlots::has_spoken(const Slot& slot) const {
    if (slot.heard) return true;
    int waiting = 0;
    return ::ioctl(slot.stream, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool ConnectionSlots::close_one_unproven() {
    // Slots are kept in the order they were taken: the first found is the
    // oldest.
    auto chosen = std::ranges::find_if(slots_, [this](const Slot& slot) { return !slot.proven && !has_spoken(slot); });
    if (chosen == slots_.end()) chosen = std::ranges::find_if(slots_, [](const Slot& slot) { return !slot.proven; });
    if (chosen == slots_.end()) return false;
    // Its asker is told, as a newcomer without room would be: its request
    // was not carried out and may be sent again. Never waited for: the
    // line fits an empty send buffer. Only the sending side is shut: the
    // connection's thread goes on reading until the peer closes (within
    // its deadline), so its close finds nothing unread, which would reset
    // the connection and lose the line on its way.
    static constexpr char busy_line[] = "busy\n";
    (void)::send(chosen->stream, busy_line, sizeof busy_line - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(chosen->stream, SHUT_WR);
    slots_.erase(chosen);
    return true;
}

ConnectionSlots::Slot* ConnectionSlots::find(SlotId id) {
    auto found = std::ranges::find(slots_, id, &Slot::id);
    return found == slots_.end() ? nullptr : &*found;
}

}  // namespace harvel::ipc::detail
