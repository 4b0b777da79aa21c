#pragma once
// A background look-up handed to the video job that follows it. The video
// dialog's look-up fills it; the job waits on it instead of asking yt-dlp
// again; either side may give up. A process-wide budget bounds the bytes
// of answers kept alive this way: past it the oldest answers are dropped,
// and their waiters learn so.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace harvel::tools {

enum class LookupState : std::uint8_t { Pending, Done, Dropped };

class SharedLookup;

class LookupBudget {
  public:
    static constexpr std::uint64_t default_limit = 32ull << 20;

    // The process's one budget, made on first use.
    static std::shared_ptr<LookupBudget> process();

    explicit LookupBudget(std::uint64_t limit = default_limit) : limit_(limit) {}

    // `record` is the newest and is never evicted by its own entry.
    void keep(const std::shared_ptr<SharedLookup>& record, std::uint64_t size);

  private:
    struct Entry {
        std::weak_ptr<SharedLookup> record;
        std::uint64_t size = 0;
    };
    const std::uint64_t limit_;
    std::mutex mutex_;
    std::deque<Entry> entries_;  // oldest first
};

class SharedLookup : public std::enable_shared_from_this<SharedLookup> {
  public:
    using Clock = std::chrono::steady_clock;
    // A single answer larger than this is never kept.
    static constexpr std::uint64_t largest_text = 8ull << 20;
    // Waiters look up at least this often, so they notice their own cancel.
    static constexpr std::chrono::milliseconds wait_step{100};

    struct Answer {
        LookupState state = LookupState::Pending;
        bool without_cookies = false;  // looked up without the browser's cookies
        std::shared_ptr<const std::string> info_json;  // while done
    };

    static std::shared_ptr<SharedLookup> create(Clock::time_point started);
    static std::shared_ptr<SharedLookup> create(Clock::time_point started, std::shared_ptr<LookupBudget> budget);

    Clock::time_point started() const { return started_; }

    // The look-up's answer; ignored unless still pending.
    void finish(std::string info_json, bool without_cookies);
    // The look-up ended without an answer; a done record stays done.
    void abandon();

    Answer answer() const;
    // The answer once it is no longer pending, or the pending one when
    // `deadline` passes or `stop` says so (asked every `wait_step`).
    Answer wait(Clock::time_point deadline, const std::function<bool()>& stop) const;

  private:
    friend class LookupBudget;
    SharedLookup(Clock::time_point started, std::shared_ptr<LookupBudget> budget)
        : started_(started), budget_(std::move(budget)) {}
    Answer answer_locked() const;
    // Done becomes dropped, for the budget.
    void evict();

    const Clock::time_point started_;
    const std::shared_ptr<LookupBudget> budget_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    LookupState state_ = LookupState::Pending;
    bool without_cookies_ = false;
    std::shared_ptr<const std::string> result_;
};

}  // namespace harvel::tools
