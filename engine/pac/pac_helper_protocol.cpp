// Lines over a stream socket: poll before each read when there is a time
// limit, partial writes carried on, EINTR retried.

#include "engine/pac/pac_helper_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace harvel::engine::pac_helper {
namespace {

constexpr std::size_t read_block = 64 * 1024;

// Milliseconds poll may wait before `until`, at least 0; -1 without one.
int poll_wait(std::optional<std::chrono::steady_clock::time_point> until) {
    if (!until) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        *until - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

}  // namespace

std::expected<std::string, NoLine> LineReader::next(
    std::optional<std::chrono::steady_clock::time_point> until) {
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (pending_.size() > max_line_bytes) return std::unexpected(NoLine::Broken);
        pollfd readable{.fd = fd_, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&readable, 1, poll_wait(until));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return std::unexpected(NoLine::Broken);
        if (ready == 0) return std::unexpected(NoLine::TimedOut);
        char block[read_block];
        const ssize_t got = ::read(fd_, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(NoLine::Broken);
        if (got == 0) return std::unexpected(NoLine::Closed);
        pending_.append(block, static_cast<std::size_t>(got));
    }
}

bool write_line(int fd, std::string_view line) {
    std::string bytes(line);
    bytes += '\n';
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t put = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        sent += static_cast<std::size_t>(put);
    }
    return true;
}

std::string to_line(const nlohmann::json& message) {
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace harvel::engine::pac_helper
