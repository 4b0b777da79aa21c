// Seats counted with one atomic; a share is read from the count of the
// moment, so a transfer that started among few keeps what it was given.

#include "engine/http/receive_budget.h"

#include <algorithm>
#include <utility>

namespace harvel::engine {

ReceiveBudget& ReceiveBudget::shared() {
    // Never destroyed: a transfer thread still ending at the process's exit
    // leaves its seat after the statics are gone.
    static ReceiveBudget* const budget = new ReceiveBudget;
    return *budget;
}

ReceiveBudget::Seat::Seat(ReceiveBudget& budget) : budget_(&budget) {
    budget_->running_.fetch_add(1, std::memory_order_relaxed);
}

ReceiveBudget::Seat::Seat(Seat&& other) noexcept : budget_(std::exchange(other.budget_, nullptr)) {}

ReceiveBudget::Seat& ReceiveBudget::Seat::operator=(Seat&& other) noexcept {
    if (this != &other) {
        leave();
        budget_ = std::exchange(other.budget_, nullptr);
    }
    return *this;
}

ReceiveBudget::Seat::~Seat() { leave(); }

void ReceiveBudget::Seat::leave() {
    if (budget_ == nullptr) return;
    budget_->running_.fetch_sub(1, std::memory_order_relaxed);
    budget_ = nullptr;
}

std::size_t ReceiveBudget::share(std::size_t seats) const {
    const std::size_t running = std::max<std::size_t>(running_.load(std::memory_order_relaxed), 1);
    seats = std::clamp<std::size_t>(seats, 1, running);
    return total_ / running * seats;
}

std::size_t ReceiveBudget::receive_buffer() const {
    // curl keeps the buffer as long as the handle: a transfer that started
    // among few keeps a large one while hundreds more start after it. The
    // part of the share shrinks with the count too, half the count
    // running, so the buffer falls with its square: one download's
    // connections still get the most, and what a burst of starts leaves in
    // buffers stays under a few MiB however many follow (a part fixed at
    // one count would leave the first starts' buffers growing with the
    // count's logarithm, megabytes among hundreds).
    const std::size_t running = std::max<std::size_t>(running_.load(std::memory_order_relaxed), 1);
    return std::clamp(share() / (2 * running), least_buffer, most_buffer);
}

}  // namespace harvel::engine
