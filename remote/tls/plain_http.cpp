#include "remote/tls/plain_http.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "engine/naming/unicode_text.h"
#include "remote/http/host_rules.h"
#include "engine/serving/socket_wait.h"

namespace harvel::remote::tls {

namespace {

constexpr std::string_view blank_line = "\r\n\r\n";

}  // namespace

std::optional<std::string> read_head(int socket, std::chrono::steady_clock::time_point deadline,
                                     const ConnectionLimits& limits) {
    std::string head;
    std::vector<char> buffer(limits.head_read);
    while (head.size() < limits.head_stop && head.find(blank_line) == std::string::npos) {
        const ssize_t got = ::recv(socket, buffer.data(), buffer.size(), 0);
        if (got > 0) {
            head.append(buffer.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) break;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) break;
        if (engine::serving::wait_for_socket(socket, POLLIN, deadline) == engine::serving::Waited::timed_out) {
            return std::nullopt;
        }
    }
    return head;
}

std::optional<std::string> host_value(std::string_view head) {
    const std::string text = engine::utf8_lossy(head);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (engine::equals_ascii_nocase(engine::trim_white_space(line.substr(0, colon)), "host")) {
            return std::string(engine::trim_white_space(line.substr(colon + 1)));
        }
    }
    return std::nullopt;
}

std::string plain_answer(std::string_view head, const HostTest& answered, std::uint16_t port) {
    const auto value = host_value(head);
    if (!value) return std::string(refusal);
    const std::string host = host_without_port(*value);
    if (!answered(host)) return std::string(refusal);
    return "HTTP/1.1 301 Moved Permanently\r\nLocation: https://" + host + ":" + std::to_string(port) +
           "/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

}  // namespace harvel::remote::tls
