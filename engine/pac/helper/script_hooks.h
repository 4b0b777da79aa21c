#pragma once
// The native functions a proxy script's prelude builds on: __qrvResolve
// (host text to its first IPv4 address, or ""), __qrvMyIp (this computer's
// address toward the internet) and __qrvNow (the clock, for the time
// functions). They are all the script can reach outside its own heap.

#include <js/TypeDecls.h>

namespace harvel::engine::detail {

// Defines the three on `global`; false with an exception pending when the
// engine runs out of memory.
bool define_script_hooks(JSContext* cx, JS::HandleObject global);

}  // namespace harvel::engine::detail
