// The clipboard read service's numbers: one read answers every request
// made before it began, requests made during a read wait for the next
// one, and only a read that answers a request asking for a frame wakes
// the window. The reader is held at a gate for each read.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "app/watch/clipboard_service.h"

namespace harvel::app::clipboard {
namespace {

class GatedReader {
public:
    // The text the next read gives, once the test lets it finish.
    void let_read_finish(ClipboardText text) {
        std::promise<ClipboardText>* gate = nullptr;
        {
            std::unique_lock lock(mutex_);
            began_.wait(lock, [this] { return current_ != nullptr; });
            gate = std::exchange(current_, nullptr);
        }
        gate->set_value(std::move(text));
    }
    void wait_until_reading() {
        std::unique_lock lock(mutex_);
        began_.wait(lock, [this] { return current_ != nullptr; });
    }
    ClipboardText read() {
        std::promise<ClipboardText> gate;
        auto text = gate.get_future();
        {
            const std::lock_guard lock(mutex_);
            current_ = &gate;
        }
        began_.notify_all();
        return text.get();
    }

private:
    std::mutex mutex_;
    std::condition_variable began_;
    std::promise<ClipboardText>* current_ = nullptr;
};

TEST(ClipboardRequests, RequestsDuringAReadAreAnsweredByTheNextReadWithOneWake) {
    ClipboardRequests requests;
    GatedReader reader;
    std::atomic<int> wakes{0};
    std::thread service([&] {
        bool wake = false;
        while (requests.serve_once([&reader] { return reader.read(); }, wake))
            if (wake) ++wakes;
    });

    const std::uint64_t first = requests.ask(true);
    reader.wait_until_reading();
    const std::uint64_t second = requests.ask(true);
    const std::uint64_t third = requests.ask(true);
    EXPECT_EQ(requests.take_answer(first), std::nullopt);
    reader.let_read_finish("first text");
    reader.wait_until_reading();  // the second read has begun: the first is stored
    EXPECT_EQ(requests.take_answer(first), ClipboardText("first text"));
    EXPECT_EQ(requests.take_answer(second), std::nullopt);
    reader.let_read_finish(std::nullopt);  // no text on the clipboard now

    // The watch's request asks for no frame: its read wakes nothing.
    const std::uint64_t watch = requests.ask(false);
    reader.let_read_finish("watched");
    while (!requests.take_answer(watch)) std::this_thread::yield();
    EXPECT_EQ(requests.take_answer(second), ClipboardText("watched"));
    EXPECT_EQ(requests.take_answer(third), ClipboardText("watched"));
    EXPECT_EQ(requests.peek(), ClipboardText("watched"));
    EXPECT_EQ(wakes, 2);

    requests.stop();
    service.join();
}

TEST(ClipboardRequests, AReaderEndsWhenIdleAndTheNextRequestStartsAnother) {
    std::atomic<int> starts{0};
    std::atomic<int> ended{0};
    const auto requests = std::make_shared<ClipboardRequests>(
        [&starts, &ended](const std::shared_ptr<ClipboardRequests>& served) {
            const int number = ++starts;
            std::thread([served, number, &ended] {
                read_service(served, [number] { return ClipboardText("read " + std::to_string(number)); });
                ++ended;
            }).detach();
            return true;
        },
        std::chrono::milliseconds(20));
    const auto within = [](const auto& holds) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!holds() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return holds();
    };
    for (int round = 1; round <= 2; ++round) {
        const std::uint64_t number = requests->ask(false);
        ASSERT_TRUE(within([&] { return requests->take_answer(number).has_value(); }));
        EXPECT_EQ(*requests->take_answer(number), ClipboardText("read " + std::to_string(round)));
        ASSERT_TRUE(within([&] { return ended.load() == round; })) << "the idle reader ends";
    }
    EXPECT_EQ(starts.load(), 2);
}

}  // namespace
}  // namespace harvel::app::clipboard
