/*
 * Searches for fonts on a background thread, one character at a time. ask() queues a new character
 * and starts the thread if none runs; run() tries the script table, then the system, stores a hit
 * and calls the wake function, and take_found() hands the hits over. mutex_ guards the queue, the
 * hits and the flags and is let go during a search. The table's cache has a lock of its own, so a
 * slow load does not hold up ask().
 */
#include "ui/text/fallback_chain.h"

#include <pthread.h>

#include "logging/logger.h"
#include "ui/text/font_tables.h"

namespace harvel::ui::text {

namespace {

constexpr std::string_view log_target = "harvel::ui::text";

}  // namespace

FallbackChain::FallbackChain(std::shared_ptr<const FontFinder> finder, FontOpener opener,
                             std::string language, std::function<void()> wake,
                             std::chrono::milliseconds idle_end)
    : finder_(std::move(finder)),
      opener_(std::move(opener)),
      language_(std::move(language)),
      wake_(std::move(wake)),
      idle_end_(idle_end) {}

FallbackChain::~FallbackChain() {
    {
        // Set under the lock, so the thread can't miss it between testing its condition and going
        // to sleep. The join below waits for a search in progress; characters still queued are
        // dropped.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::optional<FoundFont> FallbackChain::table_fallback(char32_t c) {
    const ScriptRow* row = script_row_of(c);
    if (!row) return std::nullopt;
    std::string name = "fallback:" + std::string(row->name);
    // One file name can stand for a font per script (the Indic row): each
    // script keeps its own entry.
    if (auto word = per_script_word(row->files.front(), language_, c)) name += ":" + std::string(*word);

    std::lock_guard lock(cache_mutex_);
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    const FontSources sources{.finder = finder_.get(), .opener = opener_, .cache = &faces_};
    std::optional<FoundFont> found;
    for (auto file : row->files) {
        if (auto face = load_font_file(file, language_, sources, c)) {
            found = FoundFont{name, std::move(face)};
            break;
        }
    }
    // A miss is stored too, so a row with no font that loads is not tried again.
    cache_.emplace(name, found);
    return found;
}

std::optional<FoundFont> FallbackChain::system_fallback(char32_t c) {
    const auto started = std::chrono::steady_clock::now();
    std::string language;
    {
        std::lock_guard lock(cache_mutex_);
        // A copy, so the system search below runs without the lock and set_language() need not
        // wait for it.
        language = language_;
    }
    std::optional<FoundFont> found;
    if (auto where = finder_ ? finder_->covering(c, language) : std::nullopt) {
        if (auto face = faces_.open(where->path, where->index, opener_)) {
            found = FoundFont{"fallback:" + where->family, std::move(face)};
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            logging::logger(log_target)
                ->info("fonts: U+{:04X} from the system's {} ({} ms)", static_cast<unsigned>(c),
                       where->family, spent.count());
        }
    }
    if (!found) {
        logging::logger(log_target)
            ->info("fonts: no font on this system has U+{:04X}", static_cast<unsigned>(c));
    }
    return found;
}

void FallbackChain::set_language(std::string language) {
    std::lock_guard lock(cache_mutex_);
    language_ = std::move(language);
}

void FallbackChain::ask(char32_t c) {
    std::unique_lock lock(mutex_);
    // Characters are not removed from asked_, so one that no font has is not searched again
    // either.
    if (!asked_.insert(c).second) return;
    queue_.push_back(c);
    if (!running_) {
        start_thread(lock);
        return;
    }
    lock.unlock();
    changed_.notify_all();
}

void FallbackChain::start_thread(std::unique_lock<std::mutex>& lock) {
    // Assigning to a std::thread that is still joinable terminates the process, so the ended
    // thread is moved out first.
    std::thread ended = std::move(thread_);
    try {
        thread_ = std::thread([this] { run(); });
        running_ = true;
    } catch (const std::system_error& error) {
        // running_ stays false and the character stays queued; the next ask for a new character
        // tries to start a thread again.
        logging::logger(log_target)->warn("font fallback: no thread to run it on: {}", error.what());
    }
    lock.unlock();
    if (ended.joinable()) ended.join();
}

bool FallbackChain::thread_running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::vector<FoundFont> FallbackChain::take_found() {
    std::lock_guard lock(mutex_);
    return std::exchange(found_, {});
}

bool FallbackChain::wait_idle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // busy_ has to be tested as well, since the character being searched has already left the
    // queue.
    return changed_.wait_for(lock, limit, [this] { return queue_.empty() && !busy_; });
}

void FallbackChain::run() {
    pthread_setname_np(pthread_self(), "font fallback");
    std::unique_lock lock(mutex_);
    while (true) {
        // Ends under the lock: an ask from then on starts another thread.
        if (!changed_.wait_for(lock, idle_end_, [this] { return stop_ || !queue_.empty(); }) || stop_) {
            running_ = false;
            return;
        }
        const char32_t c = queue_.front();
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        auto found = table_fallback(c);
        // A row's cached font may lack this one character of its script.
        if (!found || !found->face->has_char(c)) found = system_fallback(c);
        lock.lock();
        // The hit is stored before busy_ falls, in one hold of the lock, so a caller that wakes
        // from wait_idle() finds it with take_found().
        if (found) found_.push_back(std::move(*found));
        busy_ = false;
        // Moving the font out leaves the optional engaged, so has_value() still tells of a hit.
        const bool tell = found.has_value();
        lock.unlock();
        changed_.notify_all();
        // Called without the lock, so the wake function may itself call take_found() or ask().
        if (tell && wake_) wake_();
        lock.lock();
    }
}

}  // namespace harvel::ui::text
