/*
 * Holds the process's one optional source record behind a mutex, so path, time and marker are
 * replaced and read together.
 */
#include "ui/theme/pywal_source.h"

#include <mutex>

namespace harvel::ui::theme {
namespace {

struct Held {
    std::mutex lock;
    std::optional<PywalSource> source;
};

Held& held() {
    static Held state;
    return state;
}

}  // namespace

// Returns a copy made under the lock; a later set does not alter it.
std::optional<PywalSource> pywal_source() {
    auto& state = held();
    const std::lock_guard lock(state.lock);
    return state.source;
}

void set_pywal_source(std::optional<PywalSource> source) {
    auto& state = held();
    const std::lock_guard lock(state.lock);
    state.source = std::move(source);
}

}  // namespace harvel::ui::theme
