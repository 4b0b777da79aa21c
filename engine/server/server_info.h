#pragma once
// What a download learns about the server it talks to: the serving network,
// its address, whether a proxy is in between and the fastest connection
// set-up. One per download, shared by its connections under one lock.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace harvel::engine {

// The copy readers get.
struct ServerSnapshot {
    std::optional<std::chrono::nanoseconds> rtt;
    std::optional<std::string> cdn;
    bool proxied = false;
    std::optional<std::string> address;
};

class ServerInfo {
public:
    void set_proxied(bool proxied);
    // Keeps the shortest connection set-up seen.
    void note_connect_time(std::chrono::nanoseconds duration);
    // Records the server's address and serving network of an answer.
    void note_answer_facts(std::optional<std::string> address, bool https,
                           std::optional<std::string> cdn);
    // None until an answer was recognised and something is known.
    std::optional<ServerSnapshot> snapshot() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> cdn_;
    bool proxied_ = false;
    std::optional<std::string> address_;
    std::optional<std::chrono::nanoseconds> fastest_;
    bool https_ = false;
    bool identified_ = false;
};

}  // namespace harvel::engine
