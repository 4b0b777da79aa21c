#pragma once
// A listener on a free loopback port with a callback that records what it
// took, curl as the page that posts, and the listener's log lines.

#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cnl/listener.h"
#include "testing/temp_folder.h"

namespace harvel::cnl::test {

// The lines logged to "qrv_cnl" while it lives.
class LogLines {
public:
    LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    ~LogLines();
    std::vector<std::string> lines() const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> ring_;
    std::shared_ptr<spdlog::logger> log_;
    spdlog::level::level_enum level_;
};

struct Reply {
    int status = 0;
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string header(const std::string& name) const;  // the first value, "" when absent
};

// curl's reply to one request; `arguments` come before the address.
Reply curl(std::vector<std::string> arguments, const std::string& address);

// A callback that records each post and answers `answer`, or throws when
// `throws` is set.
struct Recorder {
    std::mutex mutex;
    std::vector<Post> posts;
    bool answer = true;
    bool throws = false;
    PostCallback callback();
    std::vector<Post> taken();
};

class Rig {
public:
    explicit Rig(Clock clock = std::chrono::steady_clock::now);
    std::string url(std::string_view path) const;
    // A form post to `path` from a page of https://links.example.
    Reply post(std::string_view path, std::vector<std::string> arguments);
    // The same with the body of a file written from `body`.
    Reply post_body(std::string_view path, std::string_view body, std::vector<std::string> arguments = {});

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::optional<Listener> listener;
    testing::TempFolder folder;
};

}  // namespace harvel::cnl::test
