#pragma once
// The few socket calls the channel makes, on plain descriptors: every one
// is close-on-exec, writes never raise SIGPIPE, and reads wait at most the
// wait set on the socket.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

namespace harvel::ipc::detail {

class Socket {
public:
    Socket() = default;
    explicit Socket(int handle) : handle_(handle) {}
    Socket(Socket&& other) noexcept : handle_(other.release()) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    int get() const { return handle_; }
    int release();

private:
    int handle_ = -1;
};

// The errno of a failed call.
using SocketResult = std::expected<void, int>;

// SO_RCVTIMEO; zero waits without limit.
SocketResult set_read_wait(int handle, std::chrono::milliseconds wait);

// Retried while interrupted; a write that takes nothing is an error.
SocketResult write_all(int handle, std::string_view bytes);

enum class ReadEnd { Data, Closed, WaitOver, Failed };

struct ReadSome {
    ReadEnd end = ReadEnd::Failed;
    std::size_t bytes = 0;
    int error = 0;  // errno of a failed read
};

ReadSome read_some(int handle, std::span<char> buffer);

// 127.0.0.1 at `port`, given up after `limit`.
std::expected<Socket, int> connect_loopback(std::uint16_t port, std::chrono::milliseconds limit);

// A listener on 127.0.0.1 at a port the system picks, and that port.
struct Listener {
    Socket socket;
    std::uint16_t port = 0;
};
std::expected<Listener, int> listen_loopback();

}  // namespace harvel::ipc::detail
