// The queue is a deque under one mutex: chunks and flush requests in the
// order they were sent, so an answered flush means every chunk sent before
// it, from any thread, has reached the file.

#include "logging/log_writer.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

#include "logging/log_file.h"

namespace harvel::logging {
namespace detail {

using FlushAnswer = std::shared_ptr<std::promise<void>>;
using LogMessage = std::variant<std::string, FlushAnswer>;

struct LogChannel {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<LogMessage> queue;
    std::size_t queued_bytes = 0;
    std::uint64_t dropped = 0;
    std::size_t senders = 0;
    bool thread_gone = false;
};

}  // namespace detail

namespace {

using detail::FlushAnswer;
using detail::LogChannel;
using detail::LogMessage;

struct Received {
    LogMessage message;
    std::uint64_t dropped = 0;  // lost lines to report now the queue is empty
};

// The next message, or none once every sender is gone and the queue is empty.
std::optional<Received> receive(LogChannel& channel) {
    std::unique_lock lock(channel.mutex);
    channel.arrived.wait(lock, [&] { return !channel.queue.empty() || channel.senders == 0; });
    if (channel.queue.empty()) return std::nullopt;
    Received received{std::move(channel.queue.front())};
    channel.queue.pop_front();
    if (const auto* chunk = std::get_if<std::string>(&received.message)) {
        channel.queued_bytes -= chunk->size();
    }
    if (channel.queue.empty()) received.dropped = std::exchange(channel.dropped, 0);
    return received;
}

void log_writer_loop(std::shared_ptr<LogChannel> channel, LogFile file, LogWriterOptions options) {
    const auto report_dropped = [&](std::uint64_t dropped) {
        if (dropped == 0) return;
        file.write_chunk(options.dropped_line ? options.dropped_line(dropped)
                                              : dropped_lines_text(dropped) + "\n");
    };
    while (auto received = receive(*channel)) {
        if (auto* chunk = std::get_if<std::string>(&received->message)) {
            if (options.before_write) options.before_write();
            file.write_chunk(*chunk);
            report_dropped(received->dropped);
        } else {
            report_dropped(received->dropped);
            // Writes go straight to the file, so there is nothing to pass on;
            // a requester that stopped waiting leaves the answer unread.
            std::get<FlushAnswer>(received->message)->set_value();
        }
    }
    const std::lock_guard lock(channel->mutex);
    channel->thread_gone = true;
}

std::string thread_name_for(std::string_view name) {
    // The kernel keeps 15 bytes of a thread's name.
    constexpr std::size_t longest_thread_name = 15;
    std::string thread_name = std::string(name) + " log";
    thread_name.resize(std::min(thread_name.size(), longest_thread_name));
    return thread_name;
}

}  // namespace

std::string dropped_lines_text(std::uint64_t dropped) {
    return "log: " + std::to_string(dropped) + " lines dropped (the disk was too slow)";
}

LogWriter::LogWriter(std::shared_ptr<LogChannel> channel) : channel_(std::move(channel)) {
    const std::lock_guard lock(channel_->mutex);
    ++channel_->senders;
}

LogWriter::LogWriter(const LogWriter& other) : LogWriter(other.channel_) {}

LogWriter& LogWriter::operator=(const LogWriter& other) {
    if (this != &other) {
        release();
        if (other.channel_) *this = LogWriter(other.channel_);
    }
    return *this;
}

LogWriter& LogWriter::operator=(LogWriter&& other) noexcept {
    if (this != &other) {
        release();
        channel_ = std::move(other.channel_);
    }
    return *this;
}

LogWriter::~LogWriter() { release(); }

void LogWriter::release() {
    if (!channel_) return;
    {
        const std::lock_guard lock(channel_->mutex);
        --channel_->senders;
    }
    channel_->arrived.notify_one();
    channel_.reset();
}

bool LogWriter::write(std::string_view bytes) {
    {
        const std::lock_guard lock(channel_->mutex);
        if (channel_->thread_gone) return false;
        if (channel_->queued_bytes + bytes.size() > log_queue_bytes) {
            ++channel_->dropped;
            return true;
        }
        channel_->queued_bytes += bytes.size();
        channel_->queue.emplace_back(std::string(bytes));
    }
    channel_->arrived.notify_one();
    return true;
}

bool LogWriter::flush_within(std::chrono::milliseconds limit) {
    auto answer = std::make_shared<std::promise<void>>();
    std::future<void> answered = answer->get_future();
    {
        const std::lock_guard lock(channel_->mutex);
        if (channel_->thread_gone) return false;
        channel_->queue.emplace_back(std::move(answer));
    }
    channel_->arrived.notify_one();
    return answered.wait_for(limit) == std::future_status::ready;
}

std::expected<LogWriter, std::error_code> open_log_writer(const std::filesystem::path& logs_folder,
                                                          std::string_view name,
                                                          LogWriterOptions options) {
    if (auto made = make_logs_folder(logs_folder); !made) return std::unexpected(made.error());
    auto file = LogFile::open(logs_folder, std::string(name));
    if (!file) return std::unexpected(file.error());
    auto channel = std::make_shared<LogChannel>();
    LogWriter writer(channel);
    try {
        std::thread([channel, file = std::move(*file), options = std::move(options),
                     thread_name = thread_name_for(name)]() mutable {
            pthread_setname_np(pthread_self(), thread_name.c_str());
            log_writer_loop(std::move(channel), std::move(file), std::move(options));
        }).detach();
    } catch (const std::system_error& error) {
        return std::unexpected(error.code());
    }
    return writer;
}

}  // namespace harvel::logging
