#pragma once
// Whether a drag out runs, and when the last one ended: one drag out at a
// time in the whole process, and the "Download complete" window takes a
// click or a key within 0.5 s of one as part of the drag.

#include <chrono>

namespace harvel::platform::dragout {

inline constexpr std::chrono::milliseconds drag_quiet{500};

// True when this caller may start the drag (none ran); sets the flag.
bool claim_drag();
// A claim whose drag never started (no thread for it).
void release_claim();
// The drag ended now: the time first, then the flag, so that nobody sees
// the drag over without its end.
void drag_ended(std::chrono::steady_clock::time_point now);

// A drag runs, or one ended less than 0.5 s before `now`.
bool drag_out_recent(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

}  // namespace harvel::platform::dragout
