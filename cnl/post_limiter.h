#pragma once
// At most 10 accepted posts per site in any 60 s, and at most 100 sites
// tracked, so a page (or a program posing as many) cannot flood the
// application. The absent site is one key of its own.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace harvel::cnl {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

class PostLimiter {
public:
    explicit PostLimiter(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    // True records the post; a refusal records nothing.
    bool admit(const std::optional<std::string>& site);

    static constexpr std::size_t max_sites = 100;
    static constexpr std::size_t max_posts = 10;
    static constexpr std::chrono::seconds window{60};

private:
    Clock clock_;
    std::mutex mutex_;
    std::map<std::optional<std::string>, std::deque<std::chrono::steady_clock::time_point>> posts_;
};

}  // namespace harvel::cnl
