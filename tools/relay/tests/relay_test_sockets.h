#pragma once
// Plain blocking sockets for the relay's tests: the tool's side, and a
// server that answers one connection with a script.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace harvel::tools::relay::test {

// A blocking loopback socket that gives up after a minute rather than hang the test.
class Socket {
public:
    explicit Socket(std::uint16_t port, const char* address = "127.0.0.1") : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        const timeval limit{60, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &to.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    }
    explicit Socket(int fd) : fd_(fd), connected_(true) {}
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)), connected_(other.connected_) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return connected_; }
    void send(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    void end_sending() const { ::shutdown(fd_, SHUT_WR); }
    // Up to `count` bytes, fewer when the peer ends first.
    std::string read(std::size_t count) const {
        std::string got;
        char block[8192];
        while (got.size() < count) {
            const ssize_t read = ::recv(fd_, block, std::min(sizeof block, count - got.size()), 0);
            if (read <= 0) break;
            got.append(block, static_cast<std::size_t>(read));
        }
        return got;
    }
    std::string read_all() const { return read(std::string::npos); }
    int fd() const { return fd_; }

private:
    int fd_;
    bool connected_ = false;
};

// One connection answered with a script: the head is read (and, when
// asked, everything up to the tool's end), then `answer` written.
class ScriptedServer {
public:
    ScriptedServer(std::string answer, bool until_end, const char* address = "127.0.0.1") {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &at.sin_addr);
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&at), sizeof at);
        ::listen(listener_, 4);
        socklen_t size = sizeof at;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this, answer = std::move(answer), until_end] {
            sockaddr_in from{};
            socklen_t from_size = sizeof from;
            Socket peer(::accept(listener_, reinterpret_cast<sockaddr*>(&from), &from_size));
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
            peer_ = text;
            std::string head;
            while (head.find("\r\n\r\n") == std::string::npos) {
                const std::string more = peer.read(1);
                if (more.empty()) break;
                head += more;
            }
            received_ = head + (until_end ? peer.read_all() : std::string());
            peer.send(answer);
        });
    }
    ~ScriptedServer() {
        finish();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }
    // What the relay sent, once the answer is out.
    const std::string& received() {
        finish();
        return received_;
    }
    // The address the relay connected from.
    const std::string& peer() {
        finish();
        return peer_;
    }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::string received_;
    std::string peer_;

    void finish() {
        if (!thread_.joinable()) return;
        thread_.join();
    }
};

}  // namespace harvel::tools::relay::test
