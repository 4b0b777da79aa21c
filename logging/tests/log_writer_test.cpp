// The log's thread: a flush answers only once what came before it is in the
// file, lines sent before the last writer goes are still written, and a
// disk that holds the thread back makes lines drop and be counted.

#include "logging/log_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "logging/log_file.h"
#include "testing/temp_folder.h"

namespace harvel::logging {
namespace {

using namespace std::chrono_literals;
using harvel::testing::read_file;
using harvel::testing::TempFolder;

constexpr auto long_wait = 20s;

// Holds the log's thread before its writes until released.
class Gate {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

std::size_t count_lines(const std::string& text) { return std::ranges::count(text, '\n'); }

TEST(LogWriter, FlushAnswersOnceEveryEarlierLineIsInTheFile) {
    const TempFolder temp;
    auto writer = open_log_writer(temp.path() / "logs", "qrv");
    ASSERT_TRUE(writer);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([copy = *writer, t]() mutable {
            for (int i = 0; i < 1000; ++i)
                copy.write("t" + std::to_string(t) + " " + std::to_string(i) + "\n");
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(writer->flush_within(long_wait));
    EXPECT_EQ(count_lines(read_file(log_file_path(temp.path() / "logs", "qrv"))), 4000u);
}

TEST(LogWriter, LinesSentBeforeTheLastWriterGoesAreWritten) {
    const TempFolder temp;
    const auto path = log_file_path(temp.path(), "monitor");
    {
        auto writer = open_log_writer(temp.path(), "monitor");
        ASSERT_TRUE(writer);
        for (int i = 0; i < 100; ++i) writer->write("line\n");
    }
    const auto until = std::chrono::steady_clock::now() + long_wait;
    while (count_lines(read_file(path)) < 100 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(count_lines(read_file(path)), 100u);
}

TEST(LogWriter, SlowDiskDropsLinesAndCountsThemOnceCaughtUp) {
    const TempFolder temp;
    Gate disk;
    std::size_t written = 0;  // touched by the log's thread alone until the flush
    auto writer = open_log_writer(temp.path(), "qrv", {.dropped_line = {}, .before_write = [&] {
                                                           disk.pass();
                                                           ++written;
                                                       }});
    ASSERT_TRUE(writer);
    const std::string line = std::string(1023, 'x') + "\n";
    const std::size_t sent = log_queue_bytes / line.size() + 500;
    for (std::size_t i = 0; i < sent; ++i) writer->write(line);
    // A flush nobody waits for any more is answered later without harm.
    EXPECT_FALSE(writer->flush_within(0ms));
    disk.open();
    ASSERT_TRUE(writer->flush_within(long_wait));

    ASSERT_LT(written, sent);
    EXPECT_GE(written, log_queue_bytes / line.size());
    // The notice follows the last line written. When the lines written fill
    // whole files (16 MiB, eight of 2 MiB, where the log's thread took none
    // before the queue was full), the notice opens the next file.
    const std::string text = read_file(rotated_log_path(temp.path(), "qrv", 1)) +
                             read_file(log_file_path(temp.path(), "qrv"));
    EXPECT_TRUE(text.ends_with(line + dropped_lines_text(sent - written) + "\n"));
    writer->write("after\n");
    ASSERT_TRUE(writer->flush_within(long_wait));
    EXPECT_TRUE(read_file(log_file_path(temp.path(), "qrv"))
                    .ends_with(" (the disk was too slow)\nafter\n"));
}

}  // namespace
}  // namespace harvel::logging
