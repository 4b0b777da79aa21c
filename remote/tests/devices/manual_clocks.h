/*
 * Hands out clocks that read shared values, so a test can move time under code that already holds
 * them: wall by writing through its pointer, monotonic through advance(), each independently.
 */
#pragma once
// Clocks the tests move by hand.

#include <memory>

#include "remote/devices/clocks.h"

namespace harvel::remote {

struct ManualClocks {
    std::shared_ptr<std::int64_t> wall = std::make_shared<std::int64_t>(1'700'000'000);
    std::shared_ptr<Monotonic::time_point> monotonic =
        std::make_shared<Monotonic::time_point>(Monotonic::time_point(std::chrono::hours(1000)));

    Clocks clocks() const {
        return Clocks{[wall = wall] { return *wall; }, [monotonic = monotonic] { return *monotonic; }};
    }
    void advance(Monotonic::duration by) const { *monotonic += by; }
};

}  // namespace harvel::remote
