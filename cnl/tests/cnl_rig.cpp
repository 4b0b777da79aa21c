#include "cnl_rig.h"

#include <gtest/gtest.h>

#include "logging/logger.h"
#include "testing/program_output.h"

namespace harvel::cnl::test {

LogLines::LogLines()
    : ring_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)), log_(logging::logger("qrv_cnl")) {
    log_->sinks().push_back(ring_);
    level_ = log_->level();
    log_->set_level(spdlog::level::info);
}

LogLines::~LogLines() {
    log_->set_level(level_);
    std::erase(log_->sinks(), ring_);
}

std::vector<std::string> LogLines::lines() const {
    std::vector<std::string> lines;
    for (const auto& message : ring_->last_raw()) lines.emplace_back(message.payload.data(), message.payload.size());
    return lines;
}

std::string Reply::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

Reply curl(std::vector<std::string> arguments, const std::string& address) {
    arguments.insert(arguments.begin(), {"curl", "--silent", "--show-error", "--include", "--max-time", "30"});
    arguments.push_back(address);
    const auto run = testing::program_output(arguments);
    Reply reply;
    if (!run || run->exit_code != 0) {
        ADD_FAILURE() << "curl: " << (run ? run->output : run.error());
        return reply;
    }
    const std::string& text = run->output;
    const std::size_t end = text.find("\r\n\r\n");
    const std::string head = text.substr(0, end);
    reply.body = end == std::string::npos ? "" : text.substr(end + 4);
    std::size_t line_start = 0;
    bool first = true;
    while (line_start < head.size()) {
        std::size_t line_end = head.find("\r\n", line_start);
        if (line_end == std::string::npos) line_end = head.size();
        const std::string line = head.substr(line_start, line_end - line_start);
        line_start = line_end + 2;
        if (first) {
            first = false;
            reply.status = std::stoi(line.substr(line.find(' ') + 1, 3));
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ') ++value;
        reply.headers.emplace(std::move(name), line.substr(value));
    }
    return reply;
}

PostCallback Recorder::callback() {
    return [self = this](Post post) {
        if (self->throws) throw std::runtime_error("the application failed");
        const std::lock_guard lock(self->mutex);
        self->posts.push_back(std::move(post));
        return self->answer;
    };
}

std::vector<Post> Recorder::taken() {
    const std::lock_guard lock(mutex);
    return posts;
}

Rig::Rig(Clock clock) {
    auto started = start({asio::ip::make_address("127.0.0.1"), 0}, recorder->callback(), std::move(clock));
    if (!started) {
        ADD_FAILURE() << "the listener did not start: " << started.error().message();
        return;
    }
    listener.emplace(std::move(*started));
}

std::string Rig::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(listener ? listener->address().port() : 0) + std::string(path);
}

Reply Rig::post(std::string_view path, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-H", "Origin: https://links.example"});
    return curl(std::move(arguments), url(path));
}

Reply Rig::post_body(std::string_view path, std::string_view body, std::vector<std::string> arguments) {
    const auto file = folder.write("body", body);
    arguments.insert(arguments.end(), {"--data-binary", "@" + file.string()});
    return post(path, std::move(arguments));
}

}  // namespace harvel::cnl::test
