#pragma once
// Work over many rows split among the calling thread and a few helper
// threads, each taking one run of the rows, for a save that must not
// hold the window thread long. The helpers see the raw-secrets switch as
// the caller has it, so they write what the caller would.

#include <cstddef>
#include <functional>

namespace harvel::model::store::detail {

// Calls `work(begin, end)` over runs that together cover [0, count) once,
// and returns when every run is done. Runs must touch disjoint data.
void split_work(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace harvel::model::store::detail
