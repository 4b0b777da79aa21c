// The one rule of the row's parts beyond their tables.

#include "model/records/row_parts.h"

#include <algorithm>
#include <limits>

namespace harvel::model {

std::uint32_t Seen::capped_rtt(std::uint64_t milliseconds) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(milliseconds, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace harvel::model
