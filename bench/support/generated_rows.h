#pragma once
// Rows for the benchmarks that need a long list: addresses on 97 mirrors,
// paths, checksums and a few log lines each, the way a list grows in use.

#include <cstdint>
#include <vector>

#include "model/records/item.h"
#include "model/store/store.h"

namespace harvel::bench {

std::vector<model::Item> generated_rows(std::uint64_t count, int log_lines);

// A list of `count` generated rows (two log lines each) with the built-in
// queues, `running` of them spread over it and marked downloading.
model::store::LoadedList generated_list(std::uint64_t count, std::uint64_t running);

}  // namespace harvel::bench
