#pragma once
// The keep-awake worker (thread "keep-awake"): numbered requests, each with
// a reason or none, served strictly in turn by one job on this one thread;
// each answer carries its request's number. It ends when every sender is
// gone, no one takes the answers any more, or no request came for
// `idle_end`; a send then fails, and the next request starts it again. What
// the job holds (the logind inhibitor) lives in the job, not the thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/launch/channel.h"
#include "app/launch/spawn.h"

namespace harvel::app::wake {

struct PowerRequest {
    std::optional<std::string> reason;
    std::uint64_t number = 0;
};

struct PowerAnswer {
    std::uint64_t number = 0;
    bool yes = false;

    bool operator==(const PowerAnswer&) const = default;
};

using PowerJob = std::function<bool(const std::optional<std::string>& reason)>;

inline constexpr std::chrono::milliseconds keep_awake_idle_end{5000};

void request_worker(const launch::Channel<PowerRequest>::Receiver& requests,
                    const launch::Channel<PowerAnswer>::Sender& answers, const PowerJob& job,
                    std::chrono::milliseconds idle_end = keep_awake_idle_end);

// The sending end of the requests and the receiving end of the answers.
struct KeepAwakeLine {
    launch::Channel<PowerRequest>::Sender requests;
    launch::Channel<PowerAnswer>::Receiver answers;
};

// Starts "keep-awake" over `job`, with `first` in its line before it runs;
// nothing (after a warning) when no thread can be made.
std::optional<KeepAwakeLine> start_request_worker(PowerJob job, const launch::ThreadStart& start,
                                                  std::chrono::milliseconds idle_end = keep_awake_idle_end,
                                                  std::optional<PowerRequest> first = std::nullopt);

}  // namespace harvel::app::wake
