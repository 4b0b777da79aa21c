#pragma once
// What a drop window's handler is asked by the drop layer, which knows no
// data formats: the types a drag offers and the bytes of the types the
// handler asked to read (exactly as the source sent them). It answers,
// step by step, with the next type to read or its verdict: accepted or
// refused, and on a drop the texts in order. The layer calls it on its
// own thread "drop" (and the window thread's fallback for sources that
// ignore our proxy), so a handler keeps no state that both could touch.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harvel::platform::drop {

// One drag's data as far as it was read.
struct Offer {
    std::vector<std::string> types;            // as the source lists them
    std::map<std::string, std::string> bytes;  // read so far, by type
    std::vector<std::string> unreadable;       // asked for, but not given (or too big)
};

struct Step {
    std::optional<std::string> read;  // a type to read before deciding
    bool accept = false;
    std::vector<std::string> texts;  // a drop's result, in order
};

class DropHandler {
public:
    virtual ~DropHandler() = default;
    // A drag came over the window (its first position): may it drop?
    virtual Step enter(const Offer& offer) = 0;
    // It moved on over the window; the answer given at its entry stands.
    virtual void position() {}
    virtual void leave() {}
    // It was dropped: the texts to hand over.
    virtual Step drop(const Offer& offer) = 0;
};

}  // namespace harvel::platform::drop
