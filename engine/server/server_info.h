#pragma once
// What a download learns about the server it talks to: the serving network,
// its address, whether a proxy is in between and the fastest connection
// set-up. One per download, shared by its connections under one lock.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "engine/http/response_head.h"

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
    // Recognises an answer: its server's address (when it carries one),
    // whether it came over https, and its serving network (a later answer
    // without a sign of one keeps the network already known).
    void note_answer(const ResponseHead& answer);
    // The same, but only until the first answer has been recognised: the
    // connections' many answers must not override the first answer's facts.
    void note_first_answer(const ResponseHead& answer);
    // None until an answer was recognised and something is known.
    std::optional<ServerSnapshot> snapshot() const;

private:
    void note_locked(std::optional<std::string> address, bool https,
                     std::optional<std::string> cdn);

    mutable std::mutex mutex_;
    std::optional<std::string> cdn_;
    bool proxied_ = false;
    std::optional<std::string> address_;
    std::optional<std::chrono::nanoseconds> fastest_;
    bool https_ = false;
    bool identified_ = false;
};

}  // namespace harvel::engine
