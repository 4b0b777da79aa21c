#pragma once
// The engine's debug lines as a test sees them: for its life, the engine's
// logger logs at debug level into a ring the test reads.

#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/transfer/engine_log.h"

namespace harvel::engine::test {

class EngineLogLines {
public:
    EngineLogLines() : log_(engine_log()), level_(log_->level()) {
        log_->sinks().push_back(ring_);
        log_->set_level(spdlog::level::debug);
    }
    EngineLogLines(const EngineLogLines&) = delete;
    EngineLogLines& operator=(const EngineLogLines&) = delete;
    ~EngineLogLines() {
        log_->set_level(level_);
        std::erase(log_->sinks(), ring_);
    }

    // The messages, without the layout.
    std::vector<std::string> lines() const {
        std::vector<std::string> messages;
        for (const auto& message : ring_->last_raw())
            messages.emplace_back(message.payload.data(), message.payload.size());
        return messages;
    }

    // The lines that hold every one of `parts`.
    std::vector<std::string> with(std::initializer_list<std::string_view> parts) const {
        std::vector<std::string> found;
        for (const std::string& line : lines()) {
            if (std::ranges::all_of(parts, [&](std::string_view part) {
                    return line.find(part) != std::string::npos;
                }))
                found.push_back(line);
        }
        return found;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> ring_ =
        std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512);
    std::shared_ptr<spdlog::logger> log_;
    spdlog::level::level_enum level_;
};

}  // namespace harvel::engine::test
