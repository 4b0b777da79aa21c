#pragma once
// After a drop, on the drag's own thread: where did the file go? Every
// 250 ms the watch is read (without one the thread just waits) and
// `follow_step` looks at all it has seen, until it answers. The watch is
// closed when this returns.

#include <functional>

#include "platform/dragout/drag_changes.h"
#include "platform/dragout/xdnd_source.h"

namespace harvel::platform::dragout {

// The time the follow-up reads; tests give their own.
using NowFunction = std::function<Clock::time_point()>;

FollowAnswer follow_drag_out(DragDropped dropped, const NowFunction& now = Clock::now);

}  // namespace harvel::platform::dragout
