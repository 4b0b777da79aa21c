// The thread holds the saver while it lives and waits on the one condition
// variable that idle waiters wait on too; a request that finds no thread
// starts one, detached.

#include "model/store/saver.h"

#include <pthread.h>

#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

namespace harvel::model::store {

std::shared_ptr<Saver> Saver::spawn(std::string thread_name, WriteFunction write,
                                    std::chrono::milliseconds idle_end) {
    return std::make_shared<Saver>(std::move(thread_name), std::move(write), idle_end);
}

void Saver::submit(std::filesystem::path path, std::string bytes) {
    submit(std::move(path), [bytes = std::move(bytes)](const i18n::SavePart& put) { return put(bytes); });
}

void Saver::submit(std::filesystem::path path, i18n::SaveContent content) {
    submit(std::move(path), std::move(content), {});
}

void Saver::submit(std::filesystem::path path, i18n::SaveContent content, std::vector<SaveDone> done,
                   std::vector<SaveFirst> first) {
    std::unique_lock guard(lock_);
    if (pending_) {
        // The newer list holds every change the replaced one held.
        done.insert(done.begin(), std::make_move_iterator(pending_->done.begin()),
                    std::make_move_iterator(pending_->done.end()));
        first.insert(first.begin(), std::make_move_iterator(pending_->first.begin()),
                     std::make_move_iterator(pending_->first.end()));
    }
    pending_ = Request{std::move(path), std::move(content), std::move(done), std::move(first)};
    if (!thread_) {
        try {
            std::thread([saver = shared_from_this()] {
                ::pthread_setname_np(::pthread_self(), saver->thread_name_.c_str());
                saver->run();
            }).detach();
            thread_ = true;
        } catch (const std::system_error&) {
            // No thread: the request is written here.
            busy_ = true;
            Request request = std::move(*pending_);
            pending_.reset();
            guard.unlock();
            write_one(std::move(request));
            return;
        }
    }
    guard.unlock();
    changed_.notify_all();
}

bool Saver::has_thread() {
    std::lock_guard guard(lock_);
    return thread_;
}

SaveOutcome Saver::take_outcome() {
    std::lock_guard guard(lock_);
    return std::exchange(outcome_, SaveOutcome{});
}

bool Saver::wait_idle(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock guard(lock_);
    auto idle = [this] { return !pending_ && !busy_; };
    if (!deadline) {
        changed_.wait(guard, idle);
        return true;
    }
    return changed_.wait_until(guard, *deadline, idle);
}

void Saver::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        if (!changed_.wait_for(guard, idle_end_, [this] { return pending_.has_value(); })) {
            thread_ = false;
            return;
        }
        busy_ = true;
        Request request = std::move(*pending_);
        pending_.reset();
        guard.unlock();
        write_one(std::move(request));
        guard.lock();
    }
}

void Saver::write_one(Request request) {
    for (const SaveFirst& step : request.first) step();
    auto written = write_(request.path, request.content);
    const SaveOutcome outcome = written ? SaveOutcome{SaveOutcome::Kind::Written, {}}
                                        : SaveOutcome{SaveOutcome::Kind::Failed, written.error().text};
    // Told before the saver counts as idle, so whoever waits for it to be
    // idle finds every wait of this write told.
    for (const SaveDone& done : request.done) done(outcome);
    {
        std::lock_guard guard(lock_);
        busy_ = false;
        outcome_ = outcome;
    }
    changed_.notify_all();
}

}  // namespace harvel::model::store
