#pragma once
// One segment of a file: bytes [start, cursor) are on disk at their final
// offsets, [cursor, end) are still to fetch. The planner and the resume
// sidecar share this record.

#include <cstdint>

namespace harvel::engine {

struct SavedSegment {
    std::uint64_t start = 0;
    std::uint64_t cursor = 0;
    std::uint64_t end = 0;

    std::uint64_t done() const { return cursor - start; }
    std::uint64_t remaining() const { return end - cursor; }
    bool operator==(const SavedSegment&) const = default;
};

}  // namespace harvel::engine
