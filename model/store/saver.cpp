// The thread and its owner share the saver; the thread is never joined and
// waits on the one condition variable that idle waiters wait on too.

#include "model/store/saver.h"

#include <pthread.h>

#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

namespace harvel::model::store {

std::shared_ptr<Saver> Saver::spawn(std::string thread_name, WriteFunction write) {
    auto saver = std::make_shared<Saver>(std::move(write));
    try {
        std::thread([saver, thread_name] {
            ::pthread_setname_np(::pthread_self(), thread_name.c_str());
            saver->run();
        }).detach();
    } catch (const std::system_error&) {
        saver->inline_writes_ = true;
    }
    return saver;
}

void Saver::submit(std::filesystem::path path, std::string bytes) {
    submit(std::move(path), [bytes = std::move(bytes)](const i18n::SavePart& put) { return put(bytes); });
}

void Saver::submit(std::filesystem::path path, i18n::SaveContent content) {
    submit(std::move(path), std::move(content), {});
}

void Saver::submit(std::filesystem::path path, i18n::SaveContent content, std::vector<SaveDone> done) {
    if (inline_writes_) {
        {
            std::lock_guard guard(lock_);
            busy_ = true;
        }
        write_one(Request{std::move(path), std::move(content), std::move(done)});
        return;
    }
    {
        std::lock_guard guard(lock_);
        if (pending_) {
            // The newer list holds every change the replaced one held.
            done.insert(done.begin(), std::make_move_iterator(pending_->done.begin()),
                        std::make_move_iterator(pending_->done.end()));
        }
        pending_ = Request{std::move(path), std::move(content), std::move(done)};
    }
    changed_.notify_all();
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
    for (;;) {
        Request request;
        {
            std::unique_lock guard(lock_);
            changed_.wait(guard, [this] { return pending_.has_value(); });
            busy_ = true;
            request = std::move(*pending_);
            pending_.reset();
        }
        write_one(std::move(request));
    }
}

void Saver::write_one(Request request) {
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
