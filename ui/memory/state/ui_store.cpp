#include "ui/memory/state/ui_store.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace harvel::ui::memory {
namespace {

std::atomic<std::thread::id> window_thread{};

}  // namespace

void UiStore::check_thread() const {
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id expected{};
    if (window_thread.compare_exchange_strong(expected, self) || expected == self) return;
    std::fprintf(stderr, "the window memory was used off the window thread\n");
    std::abort();
}

void UiStore::clear_for_test() {
    values_.clear();
    window_thread.store(std::thread::id{});
}

UiStore& ui_store() {
    static UiStore* store = new UiStore();  // lives as long as the process
    return *store;
}

}  // namespace harvel::ui::memory
