#pragma once
// Finding a font for a character no loaded font has. The table provider
// tries the character's script row (each row read from disk at most once
// per process, cached under "fallback:" and the row's name); the system
// provider then asks fontconfig for the first installed font that holds
// it. Layout only asks: the search runs on the "font fallback" thread, so
// the window never waits for the disk, and the engine takes what was found
// at the next frame's start and draws with it from then on. The thread is
// started by an ask that finds none and ends after `idle_end` without one.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ui/text/font_build.h"

namespace harvel::ui::text {

inline constexpr std::chrono::milliseconds fallback_idle_end{5000};

struct FoundFont {
    std::string name;  // "fallback:hangul", "fallback:Noto Sans Phoenician", ...
    std::shared_ptr<FontFace> face;
};

class FallbackChain {
public:
    // `wake` is called on the fallback thread after a font was found, so the
    // window asks for the frame that draws with it.
    FallbackChain(std::shared_ptr<const FontFinder> finder, FontOpener opener, std::string language,
                  std::function<void()> wake = {}, std::chrono::milliseconds idle_end = fallback_idle_end);
    ~FallbackChain();
    FallbackChain(const FallbackChain&) = delete;
    FallbackChain& operator=(const FallbackChain&) = delete;

    // Both providers in order, on the calling thread.
    std::optional<FoundFont> table_fallback(char32_t c);
    std::optional<FoundFont> system_fallback(char32_t c);

    // The interface language the system provider sorts for.
    void set_language(std::string language);

    // Queues a search for the character; each character is searched once.
    void ask(char32_t c);
    std::vector<FoundFont> take_found();
    // True once every queued search is done (tests and benchmarks).
    bool wait_idle(std::chrono::milliseconds limit);
    // Whether the search thread is there now (tests).
    bool thread_running() const;

private:
    // Under the lock, by an ask that finds no thread; the thread that ended
    // before is joined after the lock is let go (it only has to leave).
    void start_thread(std::unique_lock<std::mutex>& lock);
    void run();

    std::shared_ptr<const FontFinder> finder_;
    FontOpener opener_;
    std::string language_;
    std::function<void()> wake_;
    FaceCache faces_;

    std::mutex cache_mutex_;
    std::map<std::string, std::optional<FoundFont>> cache_;

    const std::chrono::milliseconds idle_end_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<char32_t> queue_;
    std::set<char32_t> asked_;
    std::vector<FoundFont> found_;
    bool busy_ = false;
    bool stop_ = false;
    bool running_ = false;
    std::thread thread_;
};

}  // namespace harvel::ui::text
