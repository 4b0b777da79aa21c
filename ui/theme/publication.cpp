#include "ui/theme/publication.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

#include "ui/theme/known_themes.h"

namespace harvel::ui::theme {
namespace {

// Each kept record points at the one kept before it, so every record ever
// published stays reachable (and a leak checker sees none) without a
// container that would allocate as it grows.
struct KeptRecord {
    Theme theme;
    const KeptRecord* older;
};

struct Published {
    std::shared_mutex lock;
    const Theme* theme = &classic_theme();
    const KeptRecord* kept = nullptr;
    std::atomic<std::uint64_t> read_lock_takes{0};
    std::atomic<float> text_scale{1};
};

std::mutex& publishing() {
    static std::mutex lock;
    return lock;
}

Published& published() {
    static Published state;
    return state;
}

// The kept record equal to `record`, or a new one.
const Theme* keep(Theme&& record, Published& state) {
    for (const Theme* known : known_themes()) {
        if (*known == record) return known;
    }
    {
        const std::shared_lock read(state.lock);
        if (*state.theme == record) return state.theme;
    }
    const auto* kept = new KeptRecord{std::move(record), state.kept};
    state.kept = kept;
    return &kept->theme;
}

}  // namespace

namespace detail {

constinit std::atomic<std::uint64_t> published_generation{0};
// Constant-initialised, so reaching it costs no guard on any thread.
constinit thread_local ThreadCache thread_cache;

const Theme& read_published(std::uint64_t seen) {
    auto& cache = thread_cache;
    // A thread that has seen no publication reads the classic look.
    if (seen == 0) {
        cache = {0, &classic_theme()};
        return classic_theme();
    }
    auto& state = published();
    state.read_lock_takes.fetch_add(1, std::memory_order_relaxed);
    const Theme* theme = nullptr;
    {
        const std::shared_lock read(state.lock);
        theme = state.theme;
    }
    cache = {seen, theme};
    return *theme;
}

std::uint64_t read_lock_takes() { return published().read_lock_takes.load(std::memory_order_relaxed); }

}  // namespace detail

void publish(Theme record) {
    // Publications come from the window thread; the lock keeps a second
    // publisher (a test's) from racing on the kept list.
    const std::lock_guard one_at_a_time(publishing());
    auto& state = published();
    const Theme* theme = keep(std::move(record), state);
    {
        const std::unique_lock write(state.lock);
        state.theme = theme;
    }
    detail::published_generation.fetch_add(1, std::memory_order_acq_rel);
}

bool set_desktop_text_size(float size) {
    const float scale = size / classic_theme().sizes.font_dialog;
    if (!(scale > 0)) return false;
    return published().text_scale.exchange(scale) != scale;
}

float desktop_text_scale() { return published().text_scale.load(std::memory_order_relaxed); }

}  // namespace harvel::ui::theme
