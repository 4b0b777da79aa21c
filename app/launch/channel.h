#pragma once
// A channel between threads: any number of senders, one receiver. The
// receiver's wait ends when every sender is gone; a send fails once the
// receiver is gone. Used where a long-lived worker serves requests in turn.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace harvel::app::launch {

template <typename T>
class Channel {
    struct State {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<T> queue;
        int senders = 0;
        bool receiver = true;
    };

public:
    class Sender {
    public:
        explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) { add(1); }
        Sender(const Sender& other) : state_(other.state_) { add(1); }
        Sender& operator=(const Sender&) = delete;
        ~Sender() { add(-1); }
        // False when no one receives any more.
        bool send(T value) const {
            {
                const std::lock_guard lock(state_->mutex);
                if (!state_->receiver) return false;
                state_->queue.push_back(std::move(value));
            }
            state_->ready.notify_one();
            return true;
        }

    private:
        void add(int count) const {
            {
                const std::lock_guard lock(state_->mutex);
                state_->senders += count;
            }
            state_->ready.notify_all();
        }
        std::shared_ptr<State> state_;
    };

    class Receiver {
    public:
        explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}
        Receiver(Receiver&&) noexcept = default;
        Receiver& operator=(Receiver&&) noexcept = default;
        ~Receiver() {
            if (!state_) return;
            const std::lock_guard lock(state_->mutex);
            state_->receiver = false;
        }
        // The next value; nothing once every sender is gone and all is taken.
        std::optional<T> receive() const {
            std::unique_lock lock(state_->mutex);
            state_->ready.wait(lock, [this] { return !state_->queue.empty() || state_->senders == 0; });
            if (state_->queue.empty()) return std::nullopt;
            T value = std::move(state_->queue.front());
            state_->queue.pop_front();
            return value;
        }
        // The next value, waiting until `deadline` at most.
        std::optional<T> receive_until(std::chrono::steady_clock::time_point deadline) const {
            std::unique_lock lock(state_->mutex);
            state_->ready.wait_until(lock, deadline,
                                     [this] { return !state_->queue.empty() || state_->senders == 0; });
            if (state_->queue.empty()) return std::nullopt;
            T value = std::move(state_->queue.front());
            state_->queue.pop_front();
            return value;
        }
        // The next value, waiting until `deadline` at most; when none came
        // by then the receiver is gone at once (later sends fail), so no
        // value sent after the wait is left unserved.
        std::optional<T> receive_or_end(std::chrono::steady_clock::time_point deadline) const {
            std::unique_lock lock(state_->mutex);
            state_->ready.wait_until(lock, deadline,
                                     [this] { return !state_->queue.empty() || state_->senders == 0; });
            if (state_->queue.empty()) {
                state_->receiver = false;
                return std::nullopt;
            }
            T value = std::move(state_->queue.front());
            state_->queue.pop_front();
            return value;
        }
        // What has arrived, without waiting.
        std::optional<T> try_receive() const {
            const std::lock_guard lock(state_->mutex);
            if (state_->queue.empty()) return std::nullopt;
            T value = std::move(state_->queue.front());
            state_->queue.pop_front();
            return value;
        }

    private:
        std::shared_ptr<State> state_;
    };

    static std::pair<Sender, Receiver> make() {
        auto state = std::make_shared<State>();
        return {Sender(state), Receiver(state)};
    }
};

}  // namespace harvel::app::launch
