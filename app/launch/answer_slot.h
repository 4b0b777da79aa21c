#pragma once
// Slow questions of the window thread (does this folder exist, may this
// file be renamed) answered on an "asked" thread of their own. The asker
// reads the answer from its slot on this frame or a later one, choosing
// how old a held answer may be and how long it will wait for a fresh one;
// the slot's question says whose answer it holds. One thread at most works
// for a slot at a time.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/launch/spawn.h"
#include "app/wake/wake.h"
#include "logging/logger.h"

namespace harvel::app::launch {

using AnswerClock = std::chrono::steady_clock;
// A held answer that never needs asking again.
inline constexpr AnswerClock::duration forever = AnswerClock::duration::max();
// The longest single sleep of a waiting asker, so that a wait of "forever"
// never overflows the clock.
inline constexpr AnswerClock::duration longest_wait_step = std::chrono::hours(1);

template <typename Question, typename Answer>
class AnswerSlot {
public:
    static std::shared_ptr<AnswerSlot> make_empty() { return std::make_shared<AnswerSlot>(); }

    // The held answer when it answers `question`; never starts a thread.
    std::optional<Answer> peek(const Question& question) const {
        const std::lock_guard lock(mutex_);
        return answer_to(question);
    }

    bool busy() const {
        const std::lock_guard lock(mutex_);
        return busy_;
    }

    // Stores the pair whatever the slot held (the latest delivery wins) and
    // wakes the window only when the pair differs from what it showed.
    void deliver(Question question, Answer answer, const WakeFunction& wake) {
        bool changed = false;
        {
            const std::lock_guard lock(mutex_);
            changed = !(held_ && held_->first == question && held_->second == answer);
            held_.emplace(std::move(question), std::move(answer));
            answered_at_ = AnswerClock::now();
            busy_ = false;
        }
        delivered_.notify_all();
        if (changed) wake();
    }

    // A work that failed: nothing is stored, and the slot may ask again.
    void give_up() {
        {
            const std::lock_guard lock(mutex_);
            busy_ = false;
        }
        delivered_.notify_all();
    }

    template <typename Work>
    std::optional<Answer> ask(const std::shared_ptr<AnswerSlot>& self, const Question& question,
                              AnswerClock::duration max_age, AnswerClock::duration wait, const WakeFunction& wake,
                              Work work, const ThreadStart& start);

private:
    std::optional<Answer> answer_to(const Question& question) const {
        if (held_ && held_->first == question) return held_->second;
        return std::nullopt;
    }

    mutable std::mutex mutex_;
    std::condition_variable delivered_;
    std::optional<std::pair<Question, Answer>> held_;
    AnswerClock::time_point answered_at_{};
    bool busy_ = false;
};

template <typename Question, typename Answer>
using SharedAnswerSlot = std::shared_ptr<AnswerSlot<Question, Answer>>;

// The asking side: starts an "asked" thread running `work(question)` unless
// the slot holds a fresh answer to this question or a thread already works
// for it, then waits at most `wait` for this question's answer. `work`
// owns every input it needs besides the question.
template <typename Question, typename Answer, typename Work>
std::optional<Answer> ask(const SharedAnswerSlot<Question, Answer>& slot, const Question& question,
                          AnswerClock::duration max_age, AnswerClock::duration wait, const WakeFunction& wake,
                          Work work, const ThreadStart& start = start_detached_thread) {
    return slot->ask(slot, question, max_age, wait, wake, std::move(work), start);
}

template <typename Question, typename Answer>
template <typename Work>
std::optional<Answer> AnswerSlot<Question, Answer>::ask(const std::shared_ptr<AnswerSlot>& self,
                                                        const Question& question, AnswerClock::duration max_age,
                                                        AnswerClock::duration wait, const WakeFunction& wake,
                                                        Work work, const ThreadStart& start) {
    std::unique_lock lock(mutex_);
    const bool fresh = held_ && held_->first == question && AnswerClock::now() - answered_at_ < max_age;
    if (!fresh && !busy_) {
        busy_ = true;
        auto job = [slot = self, question, wake, work = std::move(work)]() mutable {
            std::optional<Answer> answer;
            try {
                answer.emplace(work(question));
            } catch (const std::exception& error) {
                logging::logger("harvel::launch")->warn("asked: the answer could not be found: {}", error.what());
            } catch (...) {
                logging::logger("harvel::launch")->warn("asked: the answer could not be found");
            }
            if (answer) slot->deliver(std::move(question), std::move(*answer), wake);
            else slot->give_up();
        };
        if (const auto started = start("asked", std::move(job)); !started) {
            logging::logger("harvel::launch")->warn("asked: no thread to ask on: {}", started.error());
            busy_ = false;
        }
    }
    const auto waiting_since = AnswerClock::now();
    for (;;) {
        if (auto answer = answer_to(question)) return answer;
        const auto waited = AnswerClock::now() - waiting_since;
        if (waited >= wait || !busy_) return std::nullopt;
        delivered_.wait_for(lock, std::min(wait - waited, longest_wait_step));
    }
}

}  // namespace harvel::app::launch
