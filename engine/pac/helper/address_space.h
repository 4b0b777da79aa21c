#pragma once
// The bound on all of a script's memory. The script engine's own limit
// covers only its collected heap: array buffers and other allocations of its
// own grow past it. The helper's address space, as it stands once the
// engine is ready, is held to grow by little more than that limit.

#include <cstddef>

namespace harvel::engine::detail {

// Room beyond the heap limit for the engine's threads and the allocator.
inline constexpr std::size_t address_space_headroom = 64 * 1024 * 1024;

// Lets the address space grow by `growth` plus the headroom from now on;
// false when the system refuses.
bool hold_address_space(std::size_t growth);

}  // namespace harvel::engine::detail
