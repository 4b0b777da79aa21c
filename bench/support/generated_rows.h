#pragma once
// Rows for the benchmarks that need a long list: addresses on 97 mirrors,
// paths, checksums and a few log lines each, the way a list grows in use.

#include <cstdint>
#include <vector>

#include "model/records/item.h"

namespace harvel::bench {

std::vector<model::Item> generated_rows(std::uint64_t count, int log_lines);

}  // namespace harvel::bench
