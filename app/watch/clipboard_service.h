#pragma once
// The clipboard off the window thread. "clipboard read" reads the
// clipboard when asked; one read answers every request made before it
// began, and wakes the window when an answered request wanted that. The
// reader ends after a few idle seconds and the next request starts it.
// "clipboard watch" looks at the clipboard's change number every second
// and offers a new text (trimmed, present, not the one it saw last) to
// the application, never the text that was there when watching started.
// It runs only while watching is on: it ends when it finds it off, and
// the next frame with watching on starts it again.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"

namespace harvel::app::clipboard {

using ClipboardText = std::optional<std::string>;
using ClipboardReader = std::function<ClipboardText()>;

class ClipboardRequests : public std::enable_shared_from_this<ClipboardRequests> {
public:
    // Starts a reader serving these requests; false when none starts.
    using StartReader = std::function<bool(const std::shared_ptr<ClipboardRequests>&)>;

    // Without `start_reader`, whoever made the requests serves them and a
    // turn waits for as long as it takes; with it, a request that finds no
    // reader starts one, and a turn ends the reader after `idle_end`
    // without a request. Made through make_shared when a reader is started.
    explicit ClipboardRequests(StartReader start_reader = {},
                               std::chrono::milliseconds idle_end = std::chrono::milliseconds::zero());

    // The new request's number; `wake` asks for a frame once it is answered.
    std::uint64_t ask(bool wake);
    // Nothing while request `number` is not answered yet, else the last text.
    std::optional<ClipboardText> take_answer(std::uint64_t number) const;
    ClipboardText peek() const;
    void stop();

    // The service's one turn: waits for a request, reads, stores; false
    // once stopped or idle for `idle_end`. True when the window is to be
    // woken.
    bool serve_once(const ClipboardReader& read, bool& wake);

private:
    const StartReader start_reader_;
    const std::chrono::milliseconds idle_end_;
    bool serving_ = false;  // a reader started and not ended
    mutable std::mutex mutex_;
    std::condition_variable asked_;
    std::uint64_t asked_number_ = 0;
    std::uint64_t answered_ = 0;
    std::uint64_t wake_upto_ = 0;
    ClipboardText text_;
    bool stop_ = false;
};

void read_service(const std::shared_ptr<ClipboardRequests>& requests, const ClipboardReader& read);

// Made once; a request that finds no reader starts the thread "clipboard
// read" (which ends when idle). While no thread starts, requests wait
// unanswered.
std::shared_ptr<ClipboardRequests> clipboard_requests();
// The window's side: a reading asked for and taken later.
std::uint64_t ask();
std::optional<ClipboardText> take_answer(std::uint64_t number);
// The window's wake, given when it is made; the first one counts.
void set_context(const WakeFunction& wake);

// The new text the watch offers; the application takes it every frame.
ResultSlot<std::string>& new_text_slot();
// The setting that watches the clipboard, copied in every frame.
std::atomic<bool>& watching();

inline constexpr auto watch_interval = std::chrono::seconds(1);
inline constexpr auto answer_poll = std::chrono::milliseconds(20);
inline constexpr auto answer_limit = std::chrono::seconds(5);
inline constexpr auto reader_idle_end = std::chrono::seconds(5);
// The watch looks at the first MiB of a text: a copied link stands at its
// start, and a 200 MB text is no link to offer.
inline constexpr std::size_t watched_text_limit = 1u << 20;

class ClipboardWatch {
public:
    ClipboardWatch(std::shared_ptr<ClipboardRequests> requests, std::function<std::uint64_t()> sequence_number,
                   const std::atomic<bool>& watching, ResultSlot<std::string>& offers, std::function<void()> wake);
    // One look, without the second's sleep before it.
    void step();

private:
    struct Seen {
        std::uint64_t sequence = 0;
        ClipboardText text;
    };
    std::shared_ptr<ClipboardRequests> requests_;
    std::function<std::uint64_t()> sequence_number_;
    const std::atomic<bool>& watching_;
    ResultSlot<std::string>& offers_;
    std::function<void()> wake_;
    std::optional<Seen> seen_;
};

// Until it finds watching off.
void watch_loop();
// Every frame with watching on: starts "clipboard watch" when none runs;
// whether one runs. A thread that could not start is not tried again.
bool clipboard_watch_started();
bool clipboard_watch_running();

}  // namespace harvel::app::clipboard
