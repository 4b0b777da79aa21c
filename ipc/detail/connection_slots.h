#pragma once
// The channel's live connections, at most `limit` at a time. A slot is
// held by a connection until it ends; one that has not proved the token
// can be closed to make room, so peers that never speak (another user
// holding the port's slots) cannot keep the owner out. Among the unproven
// the oldest that has sent nothing goes first, else the oldest.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace harvel::ipc::detail {

class ConnectionSlots {
public:
    using Clock = std::chrono::steady_clock;
    using SlotId = std::uint64_t;

    explicit ConnectionSlots(unsigned limit) : limit_(limit) {}

    // A slot for the stream, closing an unproven connection when every
    // slot is held (`made_room` tells; that connection is answered "busy"
    // first); none when all hold proven ones.
    struct Taken {
        SlotId id = 0;
        bool made_room = false;
    };
    std::optional<Taken> take(int stream);

    void heard(SlotId id);   // the connection's first byte came
    // It proved the token; false when it was closed to make room before.
    bool proven(SlotId id);
    // Gives the slot back; called before the stream is closed, so a stream
    // the table names is always open.
    void release(SlotId id);

private:
    struct Slot {
        SlotId id = 0;
        int stream = -1;
        Clock::time_point opened;
        bool heard = false;
        bool proven = false;
    };

    bool has_spoken(const Slot& slot) const;
    // Shuts the chosen connection down and drops it from the table.
    bool close_one_unproven();
    Slot* find(SlotId id);

    const unsigned limit_;
    std::mutex lock_;
    std::vector<Slot> slots_;
    SlotId next_id_ = 1;
};

}  // namespace harvel::ipc::detail
