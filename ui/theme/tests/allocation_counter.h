#pragma once
// The tests' counting allocator: every operator new of the calling thread
// is counted, so a test can tell that a path allocated nothing.

#include <cstdint>

namespace harvel::ui::theme::testing {

std::uint64_t thread_allocations();

class AllocationsSince {
public:
    AllocationsSince() : start_(thread_allocations()) {}
    std::uint64_t count() const { return thread_allocations() - start_; }

private:
    std::uint64_t start_;
};

}  // namespace harvel::ui::theme::testing
