#pragma once
// The one published theme of the process. Any thread reads it through
// theme::current: with nothing published since its last call that is one
// atomic load and a compare against the thread's own cache, no lock and
// no allocation. Publishing takes the write lock only to swap a pointer
// and counts the generation up after it, so a reader that sees the new
// generation finds the new record. Records are never freed.

#include <atomic>
#include <cstdint>

#include "ui/theme/theme.h"

namespace harvel::ui::theme {

namespace detail {
// The reads below are inline: every widget makes several a frame.
extern constinit std::atomic<std::uint64_t> published_generation;
struct ThreadCache {
    std::uint64_t generation = 0;
    const Theme* theme = nullptr;
};
extern constinit thread_local ThreadCache thread_cache;
// The read when the cache is behind: under the read lock, into the cache.
const Theme& read_published(std::uint64_t seen);
}  // namespace detail

// Counts publications; 0 before the first.
inline std::uint64_t generation() { return detail::published_generation.load(std::memory_order_acquire); }

// The record published as of `seen` (load it first with generation());
// valid for the rest of the process.
inline const Theme& current(std::uint64_t seen) {
    const auto& cache = detail::thread_cache;
    if (cache.generation == seen && cache.theme) return *cache.theme;
    return detail::read_published(seen);
}
inline const Theme& current() { return current(generation()); }

// Makes `record` the published theme. A record equal to a known one or to
// the one published now is not kept again; any other costs one record for
// good.
void publish(Theme record);

// The desktop's interface text size in points, over the classic look's
// dialog text (11), the size its windows were laid out for: the scale every
// window is drawn at on top of the interface size's zoom, so the layouts
// grow with the text. True when the scale changed. Until it is called the
// scale is 1. Window thread.
bool set_desktop_text_size(float size);
// The scale in force: 1 until a desktop size was set.
float desktop_text_scale();

namespace detail {
// How often a reader has taken the read lock: the tests' lock spy.
std::uint64_t read_lock_takes();
}  // namespace detail

}  // namespace harvel::ui::theme
