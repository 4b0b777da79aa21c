/*
 * Hooks a ring buffer into the logger of one target for as long as the object lives, so a test can
 * search what was logged. The constructor saves the logger's level before setting info, and the
 * destructor removes the sink and puts that level back. Two captures on one target must therefore
 * end in reverse order, or the wrong level stays.
 */
#pragma once
// The lines one log target wrote while a test ran.

#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "logging/logger.h"

namespace harvel::torrent::rig {

class LogCapture {
public:
    // The buffer keeps the latest 256 lines.
    explicit LogCapture(std::string_view target)
        : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)), log_(logging::logger(target)) {
        sink_->set_pattern("%l %v");
        log_->sinks().push_back(sink_);
        level_ = log_->level();
        log_->set_level(spdlog::level::info);
    }
    ~LogCapture() {
        std::erase(log_->sinks(), sink_);
        log_->set_level(level_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool has(std::string_view text) const {
        const auto lines = sink_->last_formatted();
        return std::ranges::any_of(lines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::string all() const {
        std::string text;
        for (const auto& line : sink_->last_formatted()) text += line + "\n";
        return text;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> log_;
    spdlog::level::level_enum level_;
};

}  // namespace harvel::torrent::rig
