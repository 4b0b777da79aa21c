#pragma once
// What the crash report job has found so far, shared with the crash
// window under one lock: the report (once written), the symbol download's
// progress and error, the issue search's run and its result. Every change
// is made under the lock and followed by the owner's wake, so a window
// draws the new state at its next frame.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/crashui/issue_search.h"
#include "crash/report/crash_report.h"

namespace harvel::app {

struct SymbolProgress {
    std::uint64_t done = 0;
    std::optional<std::uint64_t> total;
};

struct CrashReportState {
    std::optional<SymbolProgress> symbols;
    std::optional<crash::CrashReport> report;
    std::optional<std::string> symbols_error;
    std::optional<Found> issue;
    bool searching = false;
};

class SharedReportState {
public:
    // `wake` runs after every change, outside the lock; empty: nobody to wake.
    explicit SharedReportState(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

    template <typename Change>
    void change(Change&& apply) {
        {
            const std::lock_guard lock(mutex_);
            std::forward<Change>(apply)(state_);
        }
        if (wake_) wake_();
    }

    CrashReportState snapshot() const {
        const std::lock_guard lock(mutex_);
        return state_;
    }

private:
    mutable std::mutex mutex_;
    CrashReportState state_;
    std::function<void()> wake_;
};

}  // namespace harvel::app
