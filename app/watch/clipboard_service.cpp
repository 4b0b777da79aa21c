#include "app/watch/clipboard_service.h"

#include <mutex>
#include <thread>

#include "app/launch/spawn.h"
#include "app/made/made_value.h"
#include "app/watch/look_context.h"
#include "engine/naming/unicode_text.h"
#include "logging/logger.h"
#include "platform/clipboard/clipboard.h"

namespace harvel::app::clipboard {

namespace {

// The text's first `limit` bytes, cut before a character they would split.
std::string_view first_bytes(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

ClipboardText trimmed(const ClipboardText& text) {
    if (!text) return std::nullopt;
    return std::string(engine::trim_white_space(first_bytes(*text, watched_text_limit)));
}

}  // namespace

ClipboardRequests::ClipboardRequests(StartReader start_reader, std::chrono::milliseconds idle_end)
    : start_reader_(std::move(start_reader)), idle_end_(idle_end) {}

std::uint64_t ClipboardRequests::ask(bool wake) {
    std::uint64_t number = 0;
    bool start = false;
    {
        const std::lock_guard lock(mutex_);
        number = ++asked_number_;
        if (wake) wake_upto_ = number;
        start = start_reader_ && !serving_ && !stop_;
        if (start) serving_ = true;
    }
    asked_.notify_one();
    if (start && !start_reader_(shared_from_this())) {
        const std::lock_guard lock(mutex_);
        serving_ = false;
    }
    return number;
}

std::optional<ClipboardText> ClipboardRequests::take_answer(std::uint64_t number) const {
    const std::lock_guard lock(mutex_);
    if (answered_ < number) return std::nullopt;
    return text_;
}

ClipboardText ClipboardRequests::peek() const {
    const std::lock_guard lock(mutex_);
    return text_;
}

void ClipboardRequests::stop() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    asked_.notify_all();
}

bool ClipboardRequests::serve_once(const ClipboardReader& read, bool& wake) {
    std::uint64_t number = 0;
    {
        std::unique_lock lock(mutex_);
        const auto asked = [this] { return asked_number_ != answered_ || stop_; };
        if (!start_reader_) {
            asked_.wait(lock, asked);
        } else if (!asked_.wait_for(lock, idle_end_, asked)) {
            serving_ = false;
            return false;
        }
        if (stop_) return false;
        number = asked_number_;
    }
    ClipboardText text = read();
    const std::lock_guard lock(mutex_);
    text_ = std::move(text);
    const std::uint64_t before = std::exchange(answered_, number);
    wake = wake_upto_ > before;
    return true;
}

void read_service(const std::shared_ptr<ClipboardRequests>& requests, const ClipboardReader& read) {
    bool wake = false;
    while (requests->serve_once(read, wake))
        if (wake) wake_through(clipboard_wake_cell());
}

std::shared_ptr<ClipboardRequests> clipboard_requests() {
    // Never freed: the detached threads use it up to the process's end.
    static auto& value = *new MadeValue<std::shared_ptr<ClipboardRequests>>;
    return value.get([] {
        const auto start_reader = [](const std::shared_ptr<ClipboardRequests>& requests) {
            const auto started = launch::start_detached_thread("clipboard read", [requests] {
                read_service(requests, [] { return platform::clipboard::read_text(); });
            });
            if (!started)
                logging::logger("harvel::clipboard")
                    ->warn("clipboard: no thread to read it ({}), it is not read", started.error());
            return started.has_value();
        };
        return std::make_shared<ClipboardRequests>(start_reader, reader_idle_end);
    });
}

std::uint64_t ask() { return clipboard_requests()->ask(true); }

std::optional<ClipboardText> take_answer(std::uint64_t number) { return clipboard_requests()->take_answer(number); }

void set_context(const WakeFunction& wake) { clipboard_wake_cell().set(wake); }

ResultSlot<std::string>& new_text_slot() {
    // Never freed, as the record: the watch may fill it while the process ends.
    static auto& slot = *new ResultSlot<std::string>;
    return slot;
}

std::atomic<bool>& watching() {
    static std::atomic<bool> flag{false};
    return flag;
}

ClipboardWatch::ClipboardWatch(std::shared_ptr<ClipboardRequests> requests,
                               std::function<std::uint64_t()> sequence_number, const std::atomic<bool>& watching,
                               ResultSlot<std::string>& offers, std::function<void()> wake)
    : requests_(std::move(requests)),
      sequence_number_(std::move(sequence_number)),
      watching_(watching),
      offers_(offers),
      wake_(std::move(wake)) {}

void ClipboardWatch::step() {
    if (!watching_.load()) {
        seen_.reset();
        return;
    }
    const std::uint64_t sequence = sequence_number_();
    if (seen_ && seen_->sequence == sequence) return;
    const std::uint64_t number = requests_->ask(false);
    const auto asked_at = std::chrono::steady_clock::now();
    std::optional<ClipboardText> answer;
    while (!(answer = requests_->take_answer(number))) {
        // Abandoned: the next look asks again.
        if (std::chrono::steady_clock::now() - asked_at >= answer_limit) return;
        std::this_thread::sleep_for(answer_poll);
    }
    ClipboardText text = trimmed(*answer);
    const bool offer = seen_ && text && text != seen_->text;
    if (offer) offers_.fill(*text);
    seen_ = Seen{.sequence = sequence, .text = std::move(text)};
    if (offer) wake_();
}

namespace {

// Whether "clipboard watch" runs; it ends under this lock when it finds
// watching off, so a frame that turns watching on again starts another.
struct WatchThread {
    std::mutex mutex;
    bool running = false;
    bool failed = false;  // no thread could start: not tried again
};

WatchThread& watch_thread() {
    // Never freed: the detached watch reads it to its end.
    static auto& thread = *new WatchThread;
    return thread;
}

}  // namespace

void watch_loop() {
    ClipboardWatch watch(clipboard_requests(), [] { return platform::clipboard::sequence_number(); }, watching(),
                         new_text_slot(), [] { wake_through(clipboard_wake_cell()); });
    auto& thread = watch_thread();
    for (;;) {
        std::this_thread::sleep_for(watch_interval);
        {
            const std::lock_guard lock(thread.mutex);
            if (!watching().load()) {
                thread.running = false;
                return;
            }
        }
        watch.step();
    }
}

bool clipboard_watch_started() {
    auto& thread = watch_thread();
    const std::lock_guard lock(thread.mutex);
    if (thread.running || thread.failed) return thread.running;
    const auto started = launch::start_detached_thread("clipboard watch", [] { watch_loop(); });
    if (!started) {
        thread.failed = true;
        logging::logger("harvel::clipboard")
            ->warn("clipboard: no thread to watch it ({}), copied links aren't offered", started.error());
        return false;
    }
    thread.running = true;
    return true;
}

bool clipboard_watch_running() {
    auto& thread = watch_thread();
    const std::lock_guard lock(thread.mutex);
    return thread.running;
}

}  // namespace harvel::app::clipboard
