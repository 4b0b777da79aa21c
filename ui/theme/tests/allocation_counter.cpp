/*
 * Replaces the program's global new and delete with malloc and free, and counts allocations per
 * thread, so other threads do not disturb a measurement. Frees never lower the count.
 */
#include "ui/theme/tests/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::uint64_t allocations = 0;

void* counted(std::size_t size) {
    ++allocations;
    // malloc may answer a zero size with null, which would pass for failure here, so one byte is
    // asked for.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace harvel::ui::theme::testing {
std::uint64_t thread_allocations() { return allocations; }
}  // namespace harvel::ui::theme::testing
