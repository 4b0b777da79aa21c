#pragma once
// The channel's client, shared by a second start of harvel, the command
// line, harvel-mcp and harvel-nmhost: each call reads ipc.json, connects,
// has the listener prove it knows the token, sends one request line and
// reads one answer line. Nothing survives from one call to the next.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "ipc/request.h"
#include "ipc/send_error.h"

namespace harvel::ipc {

inline constexpr std::chrono::milliseconds connect_limit{500};
inline constexpr std::chrono::seconds answer_wait{2};
inline constexpr std::chrono::seconds relay_answer_wait{3};
inline constexpr std::chrono::milliseconds retry_pause{100};

// The client of one endpoint file (none: there is no data folder).
class Client {
public:
    explicit Client(std::optional<std::filesystem::path> endpoint_file)
        : endpoint_file_(std::move(endpoint_file)) {}
    // The endpoint of this process's data folder.
    static Client of_data_dir();

    // The answer line without trailing white space; `wait` bounds each read
    // of the answer (zero: no bound).
    std::expected<std::string, IpcSendError> exchange(const IpcRequest& request,
                                                      std::chrono::seconds wait) const;
    // For requests that need no reply: only "ok" succeeds, or "asked" for
    // an add the window asks its user about.
    std::expected<void, IpcSendError> send_expect_ok(const IpcRequest& request) const;
    // `exchange` with the relay's 3 s wait.
    std::expected<std::string, IpcSendError> send_for_answer(const IpcRequest& request) const;

private:
    std::optional<std::filesystem::path> endpoint_file_;
};

inline std::expected<std::string, IpcSendError> exchange(const IpcRequest& request,
                                                         std::chrono::seconds wait) {
    return Client::of_data_dir().exchange(request, wait);
}
inline std::expected<void, IpcSendError> send_expect_ok(const IpcRequest& request) {
    return Client::of_data_dir().send_expect_ok(request);
}
inline std::expected<std::string, IpcSendError> send_for_answer(const IpcRequest& request) {
    return Client::of_data_dir().send_for_answer(request);
}

}  // namespace harvel::ipc
